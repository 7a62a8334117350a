/*
 * Lays out, draws and breaks a question with lettered choices, or with True and False. The body
 * rests on one grid, which holds the place of the question text and of each choice relative to the
 * body's top left corner; measuring, drawing and page breaking all read it, so they agree. The
 * feedback under the choices is a separate stack of rows, rebuilt by feedbackRows on each use.
 * True/false questions have no answer objects here, so answerAt gives null for them and their
 * paths branch off early.
 */
#include "render/items/MultipleChoiceItem.h"

#include "model/question/MAnswer.h"
#include "model/text/MFormattedText.h"
#include "render/items/Labels.h"
#include "render/items/Marks.h"

namespace quillet {
namespace {

constexpr int kColumnGap = kRenderResolution / 4;
constexpr int kGapAfterLabel = kRenderResolution / 24;
/// Left of each label, on paper too, so that a page breaks its lines as the screen does.
constexpr int kMarkRoom = 12;

// Columns have one gap fewer than their number: three columns share what two gaps leave. The
// division drops any remainder, and `columns` must be at least 1.
int columnWidth(int width, int columns) {
    return (width - kColumnGap * (columns - 1)) / columns;
}

/// As wide as the widest label of that many choices.
MString labelSample(int count, ChoiceLetterStyle style) {
    constexpr int kFirstWideLetter = 6;
    const bool numbered = style == ChoiceLetterStyle::NumberParenthesis || style == ChoiceLetterStyle::NumberPeriod;
    // The length depends on the count and not on alternation, so the shifted letters need no
    // sample of their own. Four lettered choices give "A)", six give "W)" and 26 give "WW)"; ten
    // numbered ones give "AA)". Without choices the sample still has one letter.
    const auto length = static_cast<std::size_t>(choiceLetterLabel(std::max(count, 1), style).length());
    return std::u16string(length, numbered || count < kFirstWideLetter ? u'A' : u'W') + u')';
}

} // namespace

int MultipleChoiceItem::getBlankColumnWidth(const OutputDevice&) const {
    return hasCode(PartCode::AnswerBlank) ? kLetterBlankWidth : 0;
}

// Null for true/false, which makes choiceText null and isChoicePinned false there without further
// tests.
MRefPtr<MAnswer> MultipleChoiceItem::answerAt(int number) const {
    return isTrueFalse() ? nullptr : question().getAnswer(number);
}

MRefPtr<MFormattedText> MultipleChoiceItem::choiceText(int number) const {
    const auto answer = answerAt(number);
    return answer ? answer->getText() : nullptr;
}

bool MultipleChoiceItem::isChoicePinned(int number) const {
    const auto answer = answerAt(number);
    return answer && answer->isPinned();
}

// A pinned choice trades its punctuation for an exclamation mark, "B!" in place of "B)", so the
// label keeps its number of characters.
MString MultipleChoiceItem::choiceLabel(int number, bool markPinned) const {
    return choiceLetterLabel(number, getNode(), getContext()) +
           (markPinned && isChoicePinned(number) ? u'!' : choicePunctuation(getContext().getChoiceLetterStyle()));
}

// The body asks for this with marks and the feedback without. Whoever draws into the column must
// use the same choice as whoever measured it, or the texts wrap at another width.
int MultipleChoiceItem::labelColumnWidth(const OutputDevice& device, bool withMarks) const {
    const MString sample = labelSample(choiceCount(question()), getContext().getChoiceLetterStyle());
    const int markRoom = withMarks && hasCode(PartCode::PinnedMarks) ? kMarkRoom : 0;
    return markRoom + device.measureTextWidth(sample, numberStyle()) + kGapAfterLabel;
}

// The body

MultipleChoiceItem::ChoiceTexts MultipleChoiceItem::choiceTexts() const {
    ChoiceTexts texts;
    for (int number = 1; number <= choiceCount(question()); ++number) texts.push_back(choiceText(number));
    return texts;
}

// Tries the largest number of columns first and takes the first that divides the choices into full
// rows and has room for the widest text on one line. Four choices try 4, then 2, then 1, passing
// over 3; five can only be 5 or 1. A single column is accepted without a check of the width, and
// long texts wrap there.
int MultipleChoiceItem::countColumns(int width, int labelWidth, const ChoiceTexts& texts,
                                     const OutputDevice& device) const {
    const int count = static_cast<int>(texts.size());
    if (count < 2 || isTrueFalse() || getContext().useSingleColumnChoices()) return 1;
    int widest = 0;
    for (const MRefPtr<MFormattedText>& text : texts)
        widest = std::max(widest, device.measureFormattedWidth(text, displayMode()));
    int columns = count;
    while (columns > 1 && (count % columns != 0 || labelWidth + widest > columnWidth(width, columns))) --columns;
    return columns;
}

int MultipleChoiceItem::choicesPerRow(int width, OutputDevice& device) {
    if (!getContext().showChoices() || getContext().useSideBySideLayout()) return 1;
    // `width` is that of the whole item, so it is first reduced to the body's. The label column
    // and texts are the ones the grid uses, which keeps this count equal to the columns drawn.
    return countColumns(bodyWidth(width, device), labelColumnWidth(device, true), choiceTexts(), device);
}

// Keeps the layout for one width only. A call with another width replaces it, so a reference
// returned earlier must not be used after such a call.
const MultipleChoiceItem::Grid& MultipleChoiceItem::grid(int width, const OutputDevice& device) {
    if (grid_ && grid_->width == width) return *grid_;
    const bool beside = getContext().useSideBySideLayout();
    const int textWidth = beside ? columnWidth(width, 2) : width;

    Grid fresh;
    fresh.width = width;
    fresh.labelWidth = labelColumnWidth(device, true);
    fresh.extent = measureText(question().getText(), textWidth, device);
    fresh.text = {0, 0, textWidth, fresh.extent.height};
    if (getContext().showChoices()) {
        const ChoiceTexts texts = choiceTexts();
        // Side by side, the question takes the left column and the choices the right one in a
        // single column, both starting at the top. Otherwise the choices start where the question
        // text ends.
        if (beside)
            placeChoices(fresh, {width - textWidth, 0, width, 0}, 1, texts, device);
        else
            placeChoices(fresh, {0, fresh.text.bottom, width, 0}, countColumns(width, fresh.labelWidth, texts, device),
                         texts, device);
    }
    // The last cell is also the lowest, since cells of one row share their height. Beside a long
    // question the choices may end higher, hence the maximum. The ascent stays that of the
    // question's first line.
    if (!fresh.cells.empty()) fresh.extent.height = std::max(fresh.extent.height, fresh.cells.back().area.bottom);
    return grid_.emplace(std::move(fresh));
}

/// `area` has no bottom yet.
void MultipleChoiceItem::placeChoices(Grid& grid, gfx::Rect area, int columns, const ChoiceTexts& texts,
                                      const OutputDevice& device) const {
    const int cellWidth = columnWidth(area.width(), columns);
    const TextExtent label = device.measureHeightUnbounded(" ", numberStyle());
    std::vector<TextExtent> extents;
    TextExtent common = label;
    for (const MRefPtr<MFormattedText>& choice : texts) {
        const TextExtent text = isTrueFalse() ? device.measureHeightUnbounded("True", labelStyle())
                                              : measureText(choice, cellWidth - grid.labelWidth, device);
        // Two sizes are kept for each choice: the text's own, handed to drawText later, and the
        // one aligned with the label, which sets the cell. choiceTexts and cells are filled in the
        // same order, and drawBody pairs them by index.
        grid.choiceTexts.push_back(text);
        extents.push_back(text.alignedWith(label));
        common = common.alignedWith(text);
    }

    int top = area.top + std::max(getContext().getSpaceBeforeChoices(), 0);
    int index = 0;
    for (const TextExtent& own : extents) {
        // In several columns each cell takes the common size, so that the baselines in a row line
        // up. In a single column each choice is only as high as it needs.
        const TextExtent extent = columns > 1 ? common : own;
        const int left = area.left + (index % columns) * (cellWidth + kColumnGap);
        grid.cells.push_back({++index, gfx::Rect::at({left, top}, {cellWidth, extent.height}), extent.ascent});
        // `index` has already moved on, so a remainder of 0 means that the row is full. With four
        // choices in two columns, `top` moves after choices 2 and 4. The spacing added after the
        // last row does not count, as the height is taken from the cell's bottom.
        if (index % columns == 0) top += extent.height + std::max(getContext().getChoiceRowSpacing(), 0);
    }
}

TextExtent MultipleChoiceItem::measureBody(int width, OutputDevice& device) {
    return grid(width, device).extent;
}

void MultipleChoiceItem::drawBody(OutputDevice& part) {
    const Grid& body = grid(part.getWidth(), part);
    const gfx::Point origin = part.getArea().topLeft();
    QuestionItem::drawBody(part.createChild(body.text.translated(origin)));
    // Shading goes to the first correct choice alone, while drawMarks marks every correct one. For
    // true/false the 0 matches no choice, and the shading is settled below.
    const int firstCorrect = isTrueFalse() ? 0 : question().findCorrectAnswer();
    for (std::size_t index = 0; index < body.cells.size(); ++index) {
        const auto& [number, area, ascent] = body.cells[index];
        // Cells are relative to the body, so they are moved to where this part lies.
        OutputDevice& cell = part.createChild(area.translated(origin));
        if (cell.isClippedOut()) continue;
        const auto answer = answerAt(number);
        const bool shaded = isTrueFalse() ? isChoiceCorrect(question(), number) : number == firstCorrect;
        drawChoice({number, answer.get(), shaded}, cell.deviceForAnswer(getNode(), answer.get(), number), ascent,
                   body.labelWidth, body.choiceTexts[index]);
    }
}

void MultipleChoiceItem::drawChoice(const Choice& choice, OutputDevice& cell, int ascent, int labelWidth,
                                    const TextExtent& measured) const {
    const auto [label, text] = cell.splitColumns(labelWidth);
    drawLabel(choice.number, label, ascent);
    drawMarks(choice.number, label, ascent);

    // Set before the text is drawn and only on its column, so the label beside it is not shaded.
    if (choice.shaded) text.setBackColor(getContext().getCorrectAnswerColor());
    if (isTrueFalse())
        text.drawTextAligned(choice.number == 1 ? "True" : "False", labelStyle(), TextAlign::Left, ascent);
    else
        drawText(choice.answer ? choice.answer->getText() : nullptr, text, ascent, QuestionTag::Answer, measured);
}

void MultipleChoiceItem::drawLabel(int number, OutputDevice& part, int ascent) const {
    const TextExtent line = part.measureHeightUnbounded(" ", numberStyle());
    const int right = part.getRight() - kGapAfterLabel;
    const int baseline = part.getTop() + ascent;
    if (getContext().getChoiceLetterStyle() == ChoiceLetterStyle::Bubble) {
        // The bubble stands on the baseline and is half as wide again as it is high: an ascent of
        // 15 gives a height of 12 and a width of 18. It takes the place of the letter, so a pinned
        // choice shows no exclamation mark in this style.
        const int height = line.ascent * 4 / 5;
        part.createChild({right - height * 3 / 2, baseline - height, right, baseline})
            .drawChoiceMarker(numberStyle(), 0, false, 0);
        return;
    }
    const int left = part.getLeft() + (hasCode(PartCode::PinnedMarks) ? kMarkRoom : 0);
    // Ends at the descent of the label's own line rather than at the cell's bottom, which may lie
    // several lines further down.
    part.createChild({left, part.getTop(), right, baseline + line.descent()})
        .drawTextAligned(choiceLabel(number, getContext().markPinnedChoices(getNode())), numberStyle(),
                         TextAlign::Right, ascent);
}

void MultipleChoiceItem::drawMarks(int number, OutputDevice& part, int ascent) const {
    int right = part.getLeft() + (hasCode(PartCode::PinnedMarks) ? kMarkRoom : 0);
    // Marks are placed from right to left, each moving `right` by its width before it is drawn.
    // With room for pins, a correct mark 10 wide starts 2 right of the column's left edge and a
    // pin after it starts 8 left of that edge.
    const auto add = [&](const ItemMark& mark) { drawMark(part, mark, right -= mark.size.width, ascent); };
    if (hasCode(PartCode::CorrectMarks) && isChoiceCorrect(question(), number)) {
        // The answer can be used unchecked, as isChoiceCorrect has just found it for a bimodal
        // question.
        const bool evaluated = question().getType() == QuestionType::Bimodal && hasCode(PartCode::EvaluatedMarks) &&
                               answerAt(number)->getEvaluatedTextCount() > 0;
        add(evaluated ? kEvaluatedMark : kCorrectMark);
    }
    if (hasCode(PartCode::PinnedMarks) && isChoicePinned(number)) add(kPinnedChoiceMark);
}

// Breaks inside the question text are left to the base class. Below it, y is made relative to look
// among the cells, and the cell found is moved back to the part's place before rowBreak sees it.
// Where no cell is cut, y stands.
int MultipleChoiceItem::bodyBreak(OutputDevice& part, int y) {
    const Grid& body = grid(part.getWidth(), part);
    const gfx::Point origin = part.getArea().topLeft();
    if (y < origin.y + body.text.bottom)
        return QuestionItem::bodyBreak(*part.createDetached(body.text.translated(origin)), y);
    const TextStack::Row* cell = rowCutBy(body.cells, y - origin.y);
    if (!cell) return y;
    return rowBreak({cell->number, cell->area.translated(origin), cell->ascent}, body.labelWidth,
                    choiceText(cell->number), part, y);
}

/// A row is only cut when it already heads the piece, where moving it on would gain nothing.
int MultipleChoiceItem::rowBreak(const TextStack::Row& row, int labelWidth, const MRefPtr<MFormattedText>& text,
                                 const OutputDevice& part, int y) const {
    // A row from 300 to 360 cut at 340 moves the break up to 300. One that starts at 0 or above is
    // broken between the lines of its text instead.
    if (row.area.top > 0 || !text) return std::min(row.area.top, y);
    const auto textPart = part.createDetached(row.area);
    // Leaves out the label column, so that the text is broken at the width it is drawn in.
    textPart->inset(0, labelWidth, 0, 0);
    return textBreak(text, *textPart, row.ascent, y);
}

// The answer

TextExtent MultipleChoiceItem::measureAnswer(int width, OutputDevice& device) {
    return device.measureText(width, correctChoiceLabels(getNode(), getContext()), labelStyle());
}

void MultipleChoiceItem::drawAnswer(OutputDevice& part, int ascent) {
    part.drawTextAligned(correctChoiceLabels(getNode(), getContext()), labelStyle(), TextAlign::Left, ascent);
}

// The feedback of the choices

TextStack MultipleChoiceItem::feedbackRows(int width, const OutputDevice& device) const {
    const int textWidth = width - labelColumnWidth(device, false);
    const TextExtent label = device.measureHeightUnbounded(" ", labelStyle());
    TextStack rows;
    for (int number = 1; number <= choiceCount(question()); ++number) {
        // Skipped choices leave gaps in the numbers, so later steps must look up answers by the
        // row's number and not by its position.
        if (hasCode(PartCode::CorrectFeedbackOnly) && !isChoiceCorrect(question(), number)) continue;
        const auto answer = question().getAnswer(number);
        const auto feedback = answer ? ifShown(answer->getFeedback()) : nullptr;
        if (feedback || getContext().showEmptyFields())
            rows.add(number, measureText(feedback, textWidth, device).alignedWith(label));
    }
    return rows;
}

TextExtent MultipleChoiceItem::measureExplanationText(int width, OutputDevice& device) {
    if (isTrueFalse()) return measureStatementExplanation(width, device);
    return feedbackRows(width, device).getExtent();
}

void MultipleChoiceItem::drawExplanationText(OutputDevice& part, int ascent) {
    if (isTrueFalse()) return drawStatementExplanation(part, ascent);
    const int labelWidth = labelColumnWidth(part, false);
    const int descent = part.measureHeightUnbounded(" ", labelStyle()).descent();
    for (const TextStack::Row& row : feedbackRows(part.getWidth(), part).rowsIn(part.getArea(), ascent)) {
        // The label's area stops short of the gap, so right-aligned labels keep their distance
        // from the feedback, which starts at the full label width.
        part.createChild(row.area.top, row.area.left, row.ascent + descent, labelWidth - kGapAfterLabel)
            .drawTextAligned(choiceLabel(row.number), labelStyle(), TextAlign::Right, row.ascent);
        if (const auto answer = question().getAnswer(row.number))
            drawFeedbackText(*answer, part.createChild(row.area).splitColumns(labelWidth).rest, row.ascent);
    }
}

int MultipleChoiceItem::explanationBreak(OutputDevice& part, int ascent, int y) {
    if (isTrueFalse()) return statementExplanationBreak(part, ascent, y);
    // These rows are already placed in the part, so y is compared as it is, unlike in bodyBreak.
    const auto rows = feedbackRows(part.getWidth(), part).rowsIn(part.getArea(), ascent);
    const TextStack::Row* row = rowCutBy(rows, y);
    if (!row) return y;
    const auto answer = question().getAnswer(row->number);
    return rowBreak(*row, labelColumnWidth(part, false), answer ? answer->getFeedback() : nullptr, part, y);
}

} // namespace quillet
