/*
 * Draws questions answered in words: essays, short answers and vocabulary. An essay shows one
 * model answer. A short answer stacks the correct answer's text and its evaluated texts, and
 * likewise the feedback of its answers, in a `TextStack` that measuring, drawing and breaking each
 * rebuild from the same width. These three must therefore use the same rows and the same mark
 * room, or a break would fall at another place than the drawn lines. The vocabulary definition
 * item swaps question and answer and keeps the rules of the short answer.
 */
#include "render/items/WrittenAnswerItems.h"

#include "model/question/MAnswer.h"
#include "model/text/MFormattedText.h"
#include "render/items/Labels.h"
#include "render/items/Marks.h"

namespace quillet {
namespace {

constexpr int kEvaluatedMarkRoom = 14;

MRefPtr<MFormattedText> textOf(const MAnswer& answer, int row) {
    return row == 0 ? answer.getText() : answer.getEvaluatedText(row);
}

// Index 0 gives "a", 25 gives "z", and 26 starts again at "a".
MString ruleLabel(int index) {
    constexpr int kAlphabetLength = 26;
    return MString{static_cast<char16_t>(u'a' + index % kAlphabetLength)} + ".  ";
}

} // namespace

// Essay

MRefPtr<MFormattedText> EssayItem::modelAnswer() const {
    // Goes through the answers in order and passes over correct ones without text, so a later
    // correct answer may supply it. Null when none does.
    for (const auto& answer : question().getAnswers())
        if (answer->isCorrect() && answer->hasText()) return answer->getText();
    return nullptr;
}

TextExtent EssayItem::measureAnswer(int width, OutputDevice& device) {
    return measureText(modelAnswer(), width, device);
}

void EssayItem::drawAnswer(OutputDevice& part, int ascent) {
    auto text = modelAnswer();
    // An empty answer is still drawn, as a place to click and type one.
    if (const auto answer = question().getAnswer(question().findCorrectAnswer()); !text && answer)
        text = answer->getText();
    drawText(text, part, ascent, QuestionTag::Answer);
}

// Without a model text there are no lines to break between, so the break falls at the top of the
// part.
int EssayItem::answerBreak(OutputDevice& part, int ascent, int y) {
    const auto text = modelAnswer();
    return text ? textBreak(text, part, ascent, y) : part.getTop();
}

// Short answer

int ShortAnswerItem::getBlankColumnWidth(const OutputDevice&) const {
    return hasCode(PartCode::AnswerBlank) ? question().getRuleLength() : 0;
}

int ShortAnswerItem::getMinExtraHeight(const OutputDevice& device) const {
    // The first rule takes one line and each later rule two, to leave space for handwriting: 3
    // rules need 1 + 2 + 2 = 5 lines. With no rules the formula gives -1, which is raised to 0.
    return std::max(2 * question().getRuleCount() - 1, 0) * device.measureHeightUnbounded(" ", numberStyle()).height;
}

void ShortAnswerItem::drawBlankColumn(OutputDevice& part, int ascent) {
    const TextExtent line = part.measureHeightUnbounded(" ", numberStyle());
    const int firstRowHeight = ascent + line.descent();
    int left = part.getLeft();
    if (showsNumber() && !getNumberLabel().isEmpty()) {
        const MString number = punctuatedNumber(getNumberLabel(), getNode(), getContext());
        OutputDevice& label = part.createChild(part.getTop(), left, firstRowHeight, blankNumberRoom(part, number));
        drawBlankNumber(label, number, ascent);
        // Every row below starts from this edge, so the later rules line up with the first one
        // beside the number.
        left = label.getRight();
    }

    const int rules = question().getRuleCount();
    // All letters get the width of the first label, so the rules begin below one another whichever
    // letter stands before them.
    const int letterWidth = question().hasRuleLabels() ? part.measureTextWidth(ruleLabel(0), numberStyle()) : 0;
    int top = part.getTop();
    // Runs once even without rules, so a labelled question still shows its first letter; the check
    // on `rules` then leaves out the line.
    for (int index = 0; index < std::max(rules, 1); ++index) {
        const int height = index == 0 ? firstRowHeight : 2 * line.height;
        const auto [letter, rule] =
            part.createChild({left, top, part.getRight(), top + height}).splitColumns(letterWidth);
        // Puts the letter's baseline one descent above the row's bottom. In the first row that is
        // `ascent` again; in a later one, with a line height of 14 and a descent of 4, it is 28 -
        // 4 = 24.
        if (letterWidth > 0)
            letter.drawTextAligned(ruleLabel(index), numberStyle(), TextAlign::Left, height - line.descent());
        if (index < rules) rule.drawAnswerLine();
        top += height;
    }
}

MRefPtr<MAnswer> ShortAnswerItem::correctAnswer() const {
    // Answers are numbered from 1, and a number that is not positive means that none is correct.
    const int number = question().findCorrectAnswer();
    return number > 0 ? question().getAnswer(number) : nullptr;
}

int ShortAnswerItem::markRoom(const MAnswer& answer) const {
    const bool marked =
        !hasFlag(ItemFlag::TextOutput) && hasCode(PartCode::EvaluatedMarks) && answer.getEvaluatedTextCount() > 0;
    return marked ? kEvaluatedMarkRoom : 0;
}

TextStack ShortAnswerItem::answerRows(int width, const OutputDevice& device) const {
    TextStack rows;
    const auto answer = correctAnswer();
    if (!answer) return rows;
    // Without the part code `last` is 0, and only the answer's own text is stacked.
    const int last = hasCode(PartCode::EvaluatedAnswers) ? answer->getEvaluatedTextCount() : 0;
    for (int row = 0; row <= last; ++row)
        rows.add(row, measureText(textOf(*answer, row), width - markRoom(*answer), device));
    return rows;
}

TextExtent ShortAnswerItem::measureAnswer(int width, OutputDevice& device) {
    return answerRows(width, device).getExtent();
}

void ShortAnswerItem::drawAnswer(OutputDevice& part, int ascent) {
    const auto answer = correctAnswer();
    if (!answer) return;
    const int room = markRoom(*answer);
    // Rows without height are missing from the stack, so a text is found by the row's number and
    // not by its position.
    for (const TextStack::Row& row : answerRows(part.getWidth(), part).rowsIn(part.getArea(), ascent)) {
        OutputDevice* band = &part.createChild(row.area);
        if (room > 0) {
            band = &band->deviceForAnswer(getNode(), answer.get(), question().findCorrectAnswer());
            if (row.number == 0) drawMark(*band, kEvaluatedMark, band->getLeft(), row.ascent);
            // The mark stands only beside row 0, but every row gives up the room, which keeps all
            // the texts at one left edge and at the width they were measured for.
            band = &band->splitColumns(room).rest;
        }
        band->setBackColor(getContext().getCorrectAnswerColor());
        drawText(textOf(*answer, row.number), *band, row.ascent, QuestionTag::Answer);
    }
}

int ShortAnswerItem::answerBreak(OutputDevice& part, int ascent, int y) {
    const auto rows = answerRows(part.getWidth(), part).rowsIn(part.getArea(), ascent);
    const TextStack::Row* row = rowCutBy(rows, y);
    // No rows means nothing to divide, so the answer is the part's top; if all rows end at or
    // above `y`, the break can stay at `y`.
    if (!row) return rows.empty() ? part.getTop() : y;
    const auto answer = correctAnswer();
    const auto band = part.createDetached(row->area);
    // The inset used in drawing, so the text has the same width and its lines break at the same
    // places.
    band->inset(0, markRoom(*answer), 0, 0);
    return textBreak(textOf(*answer, row->number), *band, row->ascent, y);
}

TextStack ShortAnswerItem::feedbackRows(int width, const OutputDevice& device) const {
    TextStack rows;
    for (int number = 1; number <= question().getAnswerCount(); ++number) {
        const auto answer = question().getAnswer(number);
        if (!answer) continue;
        const auto feedback = ifShown(answer->getFeedback());
        const TextExtent extent = measureText(feedback, width, device);
        // The key's feedback keeps a line to be written in before it exists.
        const bool awaited = !answer->getFeedback() && answer == correctAnswer() && getContext().showEmptyFields();
        rows.add(number, awaited ? extent.alignedWith(device.measureHeightUnbounded(" ", labelStyle())) : extent);
    }
    return rows;
}

TextExtent ShortAnswerItem::measureExplanationText(int width, OutputDevice& device) {
    return feedbackRows(width, device).getExtent();
}

void ShortAnswerItem::drawExplanationText(OutputDevice& part, int ascent) {
    // With feedback on answers 1 and 3 only, the rows are numbered 1 and 3, so the number leads
    // back to the right answer.
    for (const TextStack::Row& row : feedbackRows(part.getWidth(), part).rowsIn(part.getArea(), ascent))
        drawFeedbackText(*question().getAnswer(row.number), part.createChild(row.area), row.ascent);
}

int ShortAnswerItem::explanationBreak(OutputDevice& part, int ascent, int y) {
    const auto rows = feedbackRows(part.getWidth(), part).rowsIn(part.getArea(), ascent);
    const TextStack::Row* row = rowCutBy(rows, y);
    if (!row) return rows.empty() ? part.getTop() : y;
    return textBreak(question().getAnswer(row->number)->getFeedback(), *part.createDetached(row->area), row->ascent, y);
}

// Vocabulary

MRefPtr<MFormattedText> VocabularyDefinitionItem::getBodyText() const {
    // The first answer holds the definition, which serves as the body here; the question's own
    // text is the word and serves as the answer below.
    const auto definition = question().getAnswer(1);
    return definition ? definition->getText() : nullptr;
}

// This method and the two after it replace the stacked rows of the short answer together; if one
// were left out, it would go by the definition and not by the word.
TextExtent VocabularyDefinitionItem::measureAnswer(int width, OutputDevice& device) {
    return measureText(question().getText(), width, device);
}

void VocabularyDefinitionItem::drawAnswer(OutputDevice& part, int ascent) {
    drawText(question().getText(), part, ascent, QuestionTag::Answer);
}

int VocabularyDefinitionItem::answerBreak(OutputDevice& part, int ascent, int y) {
    return textBreak(question().getText(), part, ascent, y);
}

} // namespace quillet
