/*
 * Arranges one question as a stack of bands, such as heading, body, answer and workspace, and uses
 * that stack for measuring, drawing and breaking across pages. The layout method builds the stack
 * for a width and keeps it until another width is asked for; the other public steps go through it
 * first, so that they agree on positions. Number, icons and answer blank stand beside the bands as
 * columns that share the body's first baseline. Subclasses replace the measuring, drawing and
 * breaking of body, answer and explanation, and those three must agree with each other. Drawing
 * and breaking a band read the stored layout directly, so they need one that has been built.
 */
#include "render/items/QuestionItem.h"

#include "model/question/MAnswer.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/text/MFormattedText.h"
#include "render/items/InfoBlock.h"
#include "render/items/Labels.h"
#include "render/items/Marks.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace quillet {
namespace {

constexpr int kIconColumnWidth = kRenderResolution / 4;
constexpr int kGapAfterNumber = kRenderResolution / 18 - 1;
constexpr int kGapBeforeBlank = kRenderResolution / 16;
constexpr int kGapAfterHeading = kRenderResolution / 8;
constexpr int kGapAfterPart = kRenderResolution / 24;
constexpr int kBodyRightMargin = kRenderResolution / 6;
constexpr int kSheetBlankWidth = kRenderResolution * 3 / 4;
constexpr int kMostWorkspaceLines = 12;

// Counts the ASCII digits only; numberShape appends everything else to its result unchanged.
int digitCount(const MString& text) {
    int count = 0;
    for (int index = 0; index < text.length(); ++index) count += text[index] >= u'0' && text[index] <= u'9';
    return count;
}

/// The number with each digit an 8, and as many of them as the widest number has, two at least.
MString numberShape(const MString& number, const MString& widest) {
    MString shape;
    // With number "7." and widest "112" this gives "888", and the loop below makes it "888.". The
    // result is for measuring, so it does not matter that "(7)" turns into "88()" with both
    // brackets at the end.
    for (int count = std::max({2, digitCount(number), digitCount(widest)}); count > 0; --count) shape += u'8';
    for (int index = 0; index < number.length(); ++index)
        if (number[index] < u'0' || number[index] > u'9') shape += number[index];
    return shape;
}

} // namespace

// The order carries meaning: draw() compares with Part::Body to decide when number, icons and
// blank are drawn. A part that belongs above them has to come before Body here, and one that
// follows them after it.
enum class QuestionItem::Part {
    Heading,
    Note,
    Instruction,
    Points,
    Body,
    LabelLine,
    KeyAnswer,
    SheetBlank,
    Answer,
    Explanation,
    Comment,
    Pronunciation,
    Information,
    Workspace,
    Spacing,
};

/// One part, relative to the item's top left corner.
struct QuestionItem::Band {
    Part part;
    gfx::Rect rect;
    // From the band's top to the baseline of its first line, which label and content share; 0 for
    // bands that were added with a height alone.
    int ascent = 0;
    int labelWidth = 0; ///< Of "Answer: " and its like, at the left of the rectangle.
};

// While it is being built, height is also the cursor: add() places a band there and moves it down.
// Once built, it is the height of the whole item.
struct QuestionItem::Layout {
    int width = 0;
    int height = 0;
    int left = 0, right = 0; ///< Of the parts that come next.
    /// What lies above and below the blank column's own height.
    int fixedHeight = 0;

    int columnsTop = 0;
    int ascent = 0; ///< From there to the line that number, icons and blank share with the body.
    int iconLeft = 0, iconWidth = 0, numberWidth = 0, blankWidth = 0;

    // From top to bottom, which findBreak relies on when it stops at the first band that reaches
    // below the wanted position.
    std::vector<Band> bands;
    // Heading, texts and information block are kept from measuring, so that drawing uses the same
    // ones that the heights were computed for.
    MString heading;
    MRefPtr<MFormattedTextResource> note, instruction;
    std::optional<InfoBlock> info;

    int contentWidth() const { return std::max(right - left, 0); }

    // Places a band under the previous one, between the current left and right edges. With height
    // at 40, an extent 12 high covers 40 to 52 and leaves height at 52.
    void add(Part part, TextExtent extent, int rightMargin = 0, int labelWidth = 0) {
        // An empty part gets no band, so drawBand and bandBreak can use what a band stands for,
        // such as the note, without testing it for null.
        if (extent.height <= 0) return;
        bands.push_back({part, {left, height, right - rightMargin, height + extent.height}, extent.ascent, labelWidth});
        height += extent.height;
    }
};

QuestionItem::QuestionItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags, unsigned features)
    : AbstractItem(node, context, flags), question_(node.getQuestion()), features_(features),
      levelStyle_(context.getLevelStyle(node, node.getLevel())), numberStyle_(context.getNumberStyle(node)),
      labelStyle_(context.getLabelStyle(node)) {
    // Without these codes the closing parts that depend on them are left out; text output has a
    // set of codes of its own.
    if (has(HasPartCodes) && !hasFlag(ItemFlag::NoNumber))
        partCodes_ = hasFlag(ItemFlag::TextOutput) ? context.getTextPartCodes(&node) : context.getPartCodes(&node);
    if (hasFlag(ItemFlag::Dimmed)) {
        levelStyle_.setColor(kDimmedInk);
        numberStyle_.setColor(kDimmedInk);
    }
}

QuestionItem::~QuestionItem() = default;

// Layout

int QuestionItem::measureHeight(int width, OutputDevice& device) {
    return layout(width, device).height;
}

int QuestionItem::measureBaseline(int width, OutputDevice& device) {
    const Layout& laidOut = layout(width, device);
    return laidOut.columnsTop + laidOut.ascent;
}

// The width alone decides whether the kept layout is used again; the device plays no part in that.
// The reference holds until a call with a different width replaces the layout.
const QuestionItem::Layout& QuestionItem::layout(int width, OutputDevice& device) {
    if (layout_ && layout_->width == width) return *layout_;
    auto fresh = std::make_unique<Layout>();
    fresh->width = fresh->right = width;
    // Outline items that do not show the question itself start at the indent of their level, and
    // everything placed later inherits that left edge.
    if (hasFlag(ItemFlag::Outline) && !hasFlag(ItemFlag::Question)) fresh->left = levelIndent();

    const bool withHeader = has(HasHeader) && !hasFlag(ItemFlag::NoHeader) && getContext().showHeader();
    if (question_ && withHeader && inQuestionLayout()) layoutHeader(*fresh, device);
    // Apart from the answers above it, as after the question of a test.
    if (question_ && withHeader && headsKeyRun()) layoutHeading(*fresh, device, kGapAfterHeading);
    // The columns start below the header, and whatever the header took up counts towards the least
    // height that layoutClosingParts works out.
    fresh->columnsTop = fresh->fixedHeight = fresh->height;
    if (question_ && has(HasBody)) {
        layoutColumns(*fresh, device);
        layoutBody(*fresh, device);
        if (hasFlag(ItemFlag::TextOutput)) layoutKeyAnswer(*fresh, device);
        if (!hasFlag(ItemFlag::Dimmed)) layoutClosingParts(*fresh, device);
    }
    // Stored only when complete. Until then layout_ is empty or still holds the layout of another
    // width, so the steps above must work on the one passed to them.
    layout_ = std::move(fresh);
    return *layout_;
}

/// Numbers that restart with each type would name several questions in a key without the headings of the test.
bool QuestionItem::headsKeyRun() const {
    return hasFlag(ItemFlag::TextOutput) && getContext().numbersRestartWithEachType();
}

void QuestionItem::layoutHeader(Layout& layout, OutputDevice& device) {
    const ItemDisplayContext& context = getContext();
    const int width = layout.contentWidth();
    layoutHeading(layout, device);
    // Without a resource manager there is neither note nor instruction, but heading and points
    // still appear.
    if (const auto resources = question_->getResourceManager()) {
        if (context.showNote(getNode())) layout.note = resources->getNote(question_->getNoteName());
        if (context.showInstruction(getNode()))
            layout.instruction = resources->getInstruction(question_->getInstructionName());
    }
    if (layout.note) layout.add(Part::Note, measureText(layout.note->getText(), width, device));
    if (layout.instruction) layout.add(Part::Instruction, measureText(layout.instruction->getText(), width, device));
    if (context.showPoints(getNode()))
        layout.add(Part::Points, device.measureHeightUnbounded(pointsText(), context.getHeadingStyle(getNode())));
}

void QuestionItem::layoutHeading(Layout& layout, OutputDevice& device, int spaceAbove) {
    const ItemDisplayContext& context = getContext();
    if (context.showHeading(getNode())) {
        const DisplayType form =
            context.getVocabularyHeadingForm() ? DisplayType::VocabularyWord : DisplayType::VocabularyDefinition;
        layout.heading = context.getHeadingText(
            getQuestionDisplayType(question_.get(), form, !context.getBimodalMode(), context.showTrueFalseAsChoice()));
    }
    // Tested before the space above is added, so that an item without a heading leaves no gap.
    if (layout.heading.isEmpty()) return;
    layout.height += spaceAbove;
    const MFont style = context.getHeadingStyle(getNode());
    // The band includes the gap below the heading, which drawBand takes off again before it draws
    // the text.
    layout.add(Part::Heading,
               {device.measureText(layout.contentWidth(), layout.heading, style).height + kGapAfterHeading});
}

// Takes icons and number from the left and the blank from the right, and so narrows the room for
// everything added afterwards. The closing parts therefore line up with the body and not with the
// number.
void QuestionItem::layoutColumns(Layout& layout, OutputDevice& device) {
    layout.iconLeft = layout.left;
    layout.iconWidth = getIconColumnWidth();
    if (showsNumber() && !hasFlag(ItemFlag::NoNumber)) layout.numberWidth = measureNumberWidth(device);
    layout.left += layout.iconWidth + layout.numberWidth;
    if (!inQuestionLayout()) return;
    // A blank that would leave no room for the body is dropped. With left at 40 and right at 600,
    // a blank of 150 moves right to 450, while one of 560 or more is left out.
    if (const int blank = getBlankColumnWidth(device); blank > 0 && blank < layout.contentWidth()) {
        layout.blankWidth = blank;
        layout.right -= blank;
    }
}

// Adds what the columns take to the widest word of the body. If icons, number and blank take 160
// and the word 90, the result is 250 plus the right margin. It is 0 when there is no body or no
// word to make room for.
int QuestionItem::measureLeastWidth(OutputDevice& device) {
    if (!question_ || !has(HasBody) || !inQuestionLayout()) return 0;
    const int widest = device.measureWidestWord(getBodyText(), displayMode());
    if (widest == 0) return 0;
    // Far wider than a page, so that layoutColumns does not drop the blank for lack of room and
    // its width is counted.
    constexpr int kWide = 100 * kRenderResolution;
    Layout columns;
    columns.width = columns.right = kWide;
    layoutColumns(columns, device);
    return widest + kWide - columns.contentWidth() + kBodyRightMargin;
}

// Repeats the sum by which layoutBody gets the body's width, but starts at a left edge of 0,
// without the level indent that layout() may apply.
int QuestionItem::bodyWidth(int width, OutputDevice& device) {
    Layout columns;
    columns.width = columns.right = width;
    layoutColumns(columns, device);
    return columns.contentWidth() - kBodyRightMargin;
}

void QuestionItem::layoutBody(Layout& layout, OutputDevice& device) {
    if (inQuestionLayout()) {
        const TextExtent body = measureBody(layout.contentWidth() - kBodyRightMargin, device);
        const TextExtent number = device.measureHeightUnbounded(" ", numberStyle_);
        // Body and number share a baseline, and the one that rises higher sets it. With ascents of
        // 10 for the body and 14 for the number, the baseline is at 14 and the body starts 4
        // lower.
        layout.ascent = std::max(body.ascent, number.ascent);
        // When the body rises higher than the number, the blank's line moves down with the
        // baseline, and that extra counts as height above the blank. Ascents of 20 and 14 add 6.
        layout.fixedHeight += layout.ascent - number.ascent;
        layout.height += layout.ascent - body.ascent;
        layout.add(Part::Body, body, kBodyRightMargin);
        // Set afresh from the top of the columns, because the number may reach lower than the
        // body, and because an empty body adds no band but still needs the number's line.
        layout.height = layout.columnsTop + body.alignedWith(number).height + (body.height > 0 ? kGapAfterPart : 0);
    } else if (hasFlag(ItemFlag::Outline | ItemFlag::Dimmed)) {
        // Outside the question layout a single line stands in for the body, and drawBand writes
        // the item's label text on it.
        const TextExtent line = device.measureHeightUnbounded(" ", levelStyle_);
        layout.ascent = line.ascent;
        layout.add(Part::LabelLine, line);
    }
}

void QuestionItem::layoutKeyAnswer(Layout& layout, OutputDevice& device) {
    TextExtent answer = measureAnswer(layout.contentWidth(), device);
    if (hasFlag(ItemFlag::NoNumber)) {
        // The answer sets how much room there is to write, but not where the blank stands.
        const TextExtent line = device.measureHeightUnbounded(" ", numberStyle_);
        answer = {std::max({answer.height, line.height, getMinExtraHeight(device)}), line.ascent};
        // The right margin takes up whatever exceeds kSheetBlankWidth; in a narrower item the
        // margin is 0 and the blank fills the width.
        layout.add(Part::SheetBlank, answer, std::max(layout.contentWidth() - kSheetBlankWidth, 0));
        return;
    }
    answer = answer.alignedWith(device.measureHeightUnbounded(" ", ownNumberStyle()));
    // When neither body nor label line has set a baseline, the answer's first line sets it, and
    // the number stands level with the answer.
    if (layout.ascent == 0) layout.ascent = answer.ascent;
    layout.add(Part::KeyAnswer, answer);
}

// An item that shows the question gets every part that its codes ask for. One flagged for
// explanations gets explanation and comment, and others only the information block, as far as it
// has any height.
void QuestionItem::layoutClosingParts(Layout& layout, OutputDevice& device) {
    const bool whole = hasFlag(ItemFlag::Question);
    const bool explained = whole || hasFlag(ItemFlag::Explanation);
    if (whole && has(HasAnswerPart) && hasCode(PartCode::Answer)) layoutLabelledPart(layout, Part::Answer, device);
    if (explained && has(HasExplanationPart) && hasCode(PartCode::Explanation))
        layoutLabelledPart(layout, Part::Explanation, device);
    if (explained && hasCode(PartCode::Comment)) layoutLabelledPart(layout, Part::Comment, device);
    if (whole && hasCode(PartCode::Pronunciation) && question_->getType() == QuestionType::Vocabulary)
        layoutLabelledPart(layout, Part::Pronunciation, device);

    // Built after the columns have narrowed the content, and kept in the layout because drawBand
    // draws this same block.
    const InfoBlock& info =
        layout.info.emplace(getNode(), *question_, getContext(), partCodes_, layout.contentWidth(), device);
    layout.add(Part::Information, {info.getHeight()});
    if (info.getHeight() > 0) layout.height += kGapAfterPart;
    if (!whole) return;

    const int workspace = getContext().showWorkspace() ? measureWorkspace(layout.contentWidth(), device) : 0;
    const int spacing = std::max(getContext().getPartSpacing(), 0);
    layout.add(Part::Workspace, {workspace});
    layout.add(Part::Spacing, {spacing});
    // Makes room for the blank column's own need even when the body is short. With 36 fixed, 50 of
    // workspace, 10 of spacing and 80 needed, the item is at least 176 high. Any height added here
    // lies below the last band.
    layout.height = std::max(layout.height, layout.fixedHeight + workspace + spacing + getMinExtraHeight(device));
}

void QuestionItem::layoutLabelledPart(Layout& layout, Part part, OutputDevice& device) {
    const int labelWidth = device.measureTextWidth(labelOf(part), labelStyle_);
    const TextExtent content = measureContent(part, std::max(layout.contentWidth() - labelWidth, 0), device);
    // An empty part disappears along with its label, unless empty fields are shown; then the
    // label's own line gives the band its height.
    if (content.height == 0 && !getContext().showEmptyFields()) return;
    // The label's width is stored with the band, so that drawing and page breaks divide it at the
    // same place as this measurement did.
    layout.add(part, content.alignedWith(device.measureHeightUnbounded(" ", labelStyle_)), 0, labelWidth);
}

// Must offer the same cases as drawContent, or a part would be drawn with a different text from
// the one measured for it. The default is the pronunciation.
TextExtent QuestionItem::measureContent(Part part, int width, OutputDevice& device) {
    switch (part) {
    case Part::Answer: return measureAnswer(width, device);
    case Part::Explanation: return measureExplanationText(width, device);
    case Part::Comment: return measureText(ifShown(question_->getComment()), width, device);
    default: return measureText(pronunciationText(), width, device);
    }
}

// A text for the answer space decides the height by itself. Otherwise the line count is capped
// before the factor applies: a workspace of 20 with a factor of 2 gives 24 lines, and one of 0
// gives a single line.
int QuestionItem::measureWorkspace(int width, const OutputDevice& device) const {
    if (const auto text = question_->getAnswerSpaceText()) return measureText(text, width, device).height;
    const int lines = std::min(question_->getWorkspace(), kMostWorkspaceLines) * getContext().getWorkspaceFactor();
    return std::max(lines, 1) * device.measureHeightUnbounded("", labelStyle_).height;
}

// Drawing

void QuestionItem::draw(OutputDevice& device) {
    const DeviceClip clip{device};
    if (!clip) return;
    const Layout& laidOut = layout(device.getWidth(), device);
    // Header, number, body: the order in which a PDF's text is read.
    bool columnsDrawn = !question_ || !has(HasBody);
    // Called before each band from the body on, and takes effect the first time only, since the
    // exchange sets the flag as it reads it.
    const auto drawColumnsOnce = [&] {
        if (!std::exchange(columnsDrawn, true)) drawColumns(laidOut, device);
    };
    for (const Band& band : laidOut.bands) {
        if (band.part >= Part::Body) drawColumnsOnce();
        OutputDevice& part = device.createChild(band.rect.translated(device.getArea().topLeft()));
        if (!part.isClippedOut()) drawBand(band, part);
    }
    // For an item whose bands all belong to the header, or that has none: its number and icons are
    // still to be drawn.
    drawColumnsOnce();
}

// The columns run from below the header to the item's bottom. The layout's right edge was moved in
// by the blank's width, so it is now where the blank starts.
void QuestionItem::drawColumns(const Layout& layout, OutputDevice& device) {
    const int top = device.getTop() + layout.columnsTop;
    const int height = layout.height - layout.columnsTop;
    const int left = device.getLeft() + layout.iconLeft;
    if (layout.numberWidth > 0)
        drawNumber(device.createChild(top, left + layout.iconWidth, height, layout.numberWidth), layout.ascent);
    if (layout.iconWidth > 0)
        drawIcons(device.createChild(top, left, height, layout.iconWidth), layout.ascent, getNode(), getContext(),
                  hasCode(PartCode::VariationArrows));
    if (layout.blankWidth > 0)
        drawBlankColumn(device.createChild(top, device.getLeft() + layout.right, height, layout.blankWidth),
                        layout.ascent);
}

void QuestionItem::drawBand(const Band& band, OutputDevice& part) {
    const ItemDisplayContext& context = getContext();
    switch (band.part) {
    case Part::Heading:
        part.inset(0, 0, kGapAfterHeading, 0);
        return part.drawText(layout_->heading, context.getHeadingStyle(getNode()), QuestionTag::TypeHeading);
    case Part::Note: return part.drawResourceText(*layout_->note, QuestionTag::Note, displayMode());
    case Part::Instruction:
        return part.drawResourceText(*layout_->instruction, QuestionTag::Instruction, displayMode());
    case Part::Points:
        return part.drawTextAligned(pointsText(), context.getHeadingStyle(getNode()), TextAlign::BottomLeft);
    case Part::Body: return drawBody(part);
    case Part::LabelLine:
        return part.drawTextAligned(context.getLabelText(getNode()), levelStyle_, TextAlign::Left, band.ascent);
    case Part::KeyAnswer: return drawAnswer(part, band.ascent);
    case Part::SheetBlank: return drawBlankColumn(part, band.ascent);
    case Part::Information: return layout_->info->draw(part);
    case Part::Workspace: return drawWorkspace(part);
    case Part::Spacing: return;
    case Part::Answer:
    case Part::Explanation:
    case Part::Comment:
    case Part::Pronunciation: {
        const auto [label, content] = part.splitColumns(band.labelWidth);
        // The label gets a strip as high as the first line, however long the content is. An ascent
        // of 14 and a descent of 4 make it 18 high, on the content's first baseline.
        const int lineHeight = band.ascent + part.measureHeightUnbounded(" ", labelStyle_).descent();
        label.splitRows(lineHeight)
            .first.drawTextAligned(labelOf(band.part), labelStyle_, TextAlign::Left, band.ascent);
        return drawContent(band.part, content, band.ascent);
    }
    }
}

void QuestionItem::drawContent(Part kind, OutputDevice& part, int ascent) {
    switch (kind) {
    case Part::Answer: return drawAnswer(part, ascent);
    case Part::Explanation: return drawExplanationText(part, ascent);
    case Part::Comment: return drawText(question_->getComment(), part, ascent, QuestionTag::Comment);
    default: return drawText(pronunciationText(), part, ascent, QuestionTag::SecondAnswer);
    }
}

void QuestionItem::drawNumber(OutputDevice& part, int ascent) const {
    const MString number = punctuatedNumber(getNumberLabel(), getNode(), getContext());
    if (number.isEmpty()) return;
    const int lineHeight = ascent + part.measureHeightUnbounded(number, ownNumberStyle()).descent();
    // Aligned right, short of the gap, so that numbers with different digit counts end at the same
    // distance from the body.
    part.createChild(part.getTop(), part.getLeft(), lineHeight, part.getWidth() - kGapAfterNumber)
        .drawTextAligned(number, ownNumberStyle(), TextAlign::Right, ascent);
}

void QuestionItem::drawBlankColumn(OutputDevice& part, int ascent) {
    // The writing line stays level with the question's first line, however far down the column
    // reaches.
    OutputDevice& line = part.splitRows(ascent + part.measureHeightUnbounded(" ", numberStyle_).descent()).first;
    const MString number = showsNumber() ? punctuatedNumber(getNumberLabel(), getNode(), getContext()) : MString{};
    if (number.isEmpty()) return line.drawAnswerLine();
    // Measured once for both the room and the number in it: every device measures alike.
    const int numberWidth = blankNumberWidth(line, number);
    const auto [label, blank] = line.splitColumns(numberWidth + kGapBeforeBlank);
    drawBlankNumber(label, number, numberWidth, ascent);
    blank.drawAnswerLine();
}

int QuestionItem::blankNumberRoom(const OutputDevice& device, const MString& number) const {
    // The same sum at which drawBlankColumn divides number from blank; the two have to change
    // together.
    return blankNumberWidth(device, number) + kGapBeforeBlank;
}

int QuestionItem::blankNumberWidth(const OutputDevice& device, const MString& number) const {
    // Measures the shape and not the number itself, so that blanks line up: where the widest
    // number is "24", both "3." and "17." are measured as "88.".
    return device.measureTextWidth(blankNumberShape(number), numberStyle_);
}

MString QuestionItem::blankNumberShape(const MString& number) const {
    return numberShape(number, getContext().getWidestNumberText(getNode()));
}

void QuestionItem::drawBlankNumber(OutputDevice& part, const MString& number, int ascent) const {
    drawBlankNumber(part, number, blankNumberWidth(part, number), ascent);
}

void QuestionItem::drawBlankNumber(OutputDevice& part, const MString& number, int width, int ascent) const {
    // The width has to be that of the shape, as from blankNumberWidth; right alignment then puts
    // the last characters of all numbers in line.
    part.createChild(part.getTop(), part.getLeft(), part.getHeight(), width)
        .drawTextAligned(number, numberStyle_, TextAlign::Right, ascent);
}

void QuestionItem::drawWorkspace(OutputDevice& part) const {
    if (const auto text = question_->getAnswerSpaceText())
        part.createChild(part.getArea())
            .drawFormattedText(text, part.getWidth(), QuestionTag::AnswerSpace, displayMode());
    const int pitch = workspaceRulePitch();
    // Draws whole rules only: a pitch of 30 in a workspace 100 high gives three and leaves 10
    // over. The test for a positive pitch also keeps the loop from running without advancing.
    for (int top = part.getTop(); pitch > 0 && top + pitch <= part.getBottom(); top += pitch)
        part.createChild(top, part.getLeft(), pitch, part.getWidth()).drawAnswerLine();
}

/// 0 when the workspace is not ruled.
int QuestionItem::workspaceRulePitch() const {
    // The count that is read below sets the distance between rules and not how many there are: 2
    // gives 12 + 6 * 2 = 24.
    constexpr int kClosest = 12, kStep = 6;
    int steps = 0;
    if (question_->getType() == QuestionType::MultiplePart) steps = question_->getAnswerLineCount();
    if (question_->getType() == QuestionType::Essay) steps = getContext().getEssayLineCount(getNode());
    return steps > 0 ? kClosest + kStep * steps : 0;
}

// Page breaks

int QuestionItem::findBreak(int width, int y, OutputDevice& device) {
    // Looks for the band that y falls into and lets that band move the break up to where it can be
    // divided. The position y and the result are in the device's coordinates, so each band is
    // translated before comparing.
    for (const Band& band : layout(width, device).bands) {
        const gfx::Rect area = band.rect.translated(device.getArea().topLeft());
        if (y >= area.bottom) continue;
        // In a gap above a band the break can stay at y. Above the body it must not fall below the
        // top of the columns: with columns at 100, a body at 104 and y at 102, it goes to 100, so
        // the number is not cut off.
        if (y <= area.top) return band.part == Part::Body ? std::min(y, device.getTop() + layout_->columnsTop) : y;
        const auto part = device.createDetached(area);
        // Leaves out the label, so that the text wraps at the width it was measured with and its
        // lines break where they are drawn.
        part->inset(0, band.labelWidth, 0, 0);
        return bandBreak(band, *part, y);
    }
    return y;
}

int QuestionItem::bandBreak(const Band& band, OutputDevice& part, int y) {
    switch (band.part) {
    case Part::Heading: return 0;
    case Part::Note: return textBreak(layout_->note->getText(), part, 0, y);
    case Part::Instruction: return textBreak(layout_->instruction->getText(), part, 0, y);
    case Part::Body: {
        // A body that moves on whole takes its number along, which may start higher.
        const int position = bodyBreak(part, y);
        // With the body's top at 104 and the columns' at 100, this gives 104 - 4 = 100.
        return position > part.getTop() ? position : part.getTop() - (band.rect.top - layout_->columnsTop);
    }
    case Part::KeyAnswer:
    case Part::Answer: return answerBreak(part, band.ascent, y);
    case Part::Explanation: return explanationBreak(part, band.ascent, y);
    case Part::Comment: return textBreak(question_->getComment(), part, band.ascent, y);
    case Part::Workspace:
        // A workspace with something above it moves on whole. One that starts at 0 or higher is
        // divided, at a line of its text or, without a text, right at y.
        return part.getTop() > 0 ? part.getTop() : textBreak(question_->getAnswerSpaceText(), part, 0, y);
    case Part::Spacing: return y;
    // Points, label line, sheet blank, information and pronunciation are kept whole and move to
    // the next page from their top.
    default: return part.getTop();
    }
}

// What subclasses start from

MString QuestionItem::getNumberLabel() const {
    return getContext().getNumberText(getNode());
}

bool QuestionItem::showsNumber() const {
    return getContext().showNumber(getNode());
}

MString QuestionItem::getNumberPattern() const {
    return numberWidthPattern(getNumberLabel());
}

int QuestionItem::measureNumberWidth(const OutputDevice& device) const {
    return device.measureTextWidth(getNumberPattern(), ownNumberStyle());
}

int QuestionItem::getIconColumnWidth() const {
    return hasFlag(ItemFlag::TextOutput) ? 0 : kIconColumnWidth;
}

MRefPtr<MFormattedText> QuestionItem::getBodyText() const {
    return question_->getText();
}

// Goes together with drawBody and bodyBreak: an override of one needs matching overrides of the
// others, or the body is drawn or divided at positions that were not measured.
TextExtent QuestionItem::measureBody(int width, OutputDevice& device) {
    return measureText(getBodyText(), width, device);
}

void QuestionItem::drawBody(OutputDevice& part) {
    part.drawFormattedText(getBodyText(), part.getWidth(), QuestionTag::Body, displayMode());
}

int QuestionItem::bodyBreak(OutputDevice& part, int y) {
    return textBreak(getBodyText(), part, 0, y);
}

// Texts

MString QuestionItem::labelOf(Part part) {
    switch (part) {
    case Part::Answer: return "Answer: ";
    case Part::Explanation: return "Explanation: ";
    case Part::Comment: return "Comment: ";
    default: return "Pronunciation: ";
    }
}

MString QuestionItem::pointsText() const {
    // Shows at least 1, so a question with 0 points reads "Points: 1".
    return MString{"Points: "} + MString{std::max(question_->getPoints(), 1)};
}

MRefPtr<MFormattedText> QuestionItem::pronunciationText() const {
    // The number of the answer that holds the pronunciation; a question without that answer gives
    // null.
    constexpr int kPronunciation = 2;
    const auto answer = question_->getAnswer(kPronunciation);
    return answer ? ifShown(answer->getText()) : nullptr;
}

// Null means that there is nothing to show: drawText then draws nothing, and textBreak leaves y
// where it is. With empty fields shown, a text of length 0 is returned, but a missing one remains
// null.
MRefPtr<MFormattedText> QuestionItem::ifShown(MRefPtr<MFormattedText> text) const {
    return text && (getContext().showEmptyFields() || text->getTextLength() > 0) ? text : nullptr;
}

TextExtent QuestionItem::measureText(const MRefPtr<MFormattedText>& text, int width, const OutputDevice& device) const {
    return device.measureFormattedText(text, width, displayMode());
}

void QuestionItem::drawText(const MRefPtr<MFormattedText>& text, OutputDevice& part, int ascent, TextKind kind) const {
    if (!text) return;
    // A coloured background ends with the text.
    const int width = part.hasBackColor() ? std::min(part.getWidth(), part.measureFormattedWidth(text, displayMode()))
                                          : part.getWidth();
    const TextExtent extent = measureText(text, width, part);
    // Moves the text down to the shared baseline: an ascent of 14 for the line and 10 for the text
    // shifts it by 4. A text that rises higher than the line starts at the top of the part.
    part.createChild(part.getTop() + std::max(ascent - extent.ascent, 0), part.getLeft(), extent.height, width)
        .drawFormattedText(text, width, kind, displayMode());
}

void QuestionItem::drawText(const MRefPtr<MFormattedText>& text, OutputDevice& part, int ascent, TextKind kind,
                            const TextExtent& measured) const {
    if (!text) return;
    // The given extent applies to the full width of the part. Behind a background the text may be
    // narrower, so the other overload measures it again.
    if (part.hasBackColor()) return drawText(text, part, ascent, kind);
    part.createChild(part.getTop() + std::max(ascent - measured.ascent, 0), part.getLeft(), measured.height,
                     part.getWidth())
        .drawFormattedText(text, part.getWidth(), kind, displayMode());
}

void QuestionItem::drawFeedbackText(MAnswer& answer, OutputDevice& part, int ascent) const {
    if (const auto feedback = answer.getFeedback())
        drawText(feedback, part.deviceForFeedback(getNode(), answer), ascent, QuestionTag::Feedback);
    else if (getContext().showEmptyFields() && part.getHeight() > 0) // a place to write the first feedback in
        part.deviceForFeedback(getNode(), answer).drawFormattedText(nullptr, part.getWidth(), QuestionTag::Feedback);
}

// The question's own explanation is used only when there is no answer 1. An answer with empty or
// missing feedback does not fall back to it.
MRefPtr<MFormattedText> QuestionItem::statementExplanation() const {
    const auto answer = question_->getAnswer(1);
    return ifShown(answer ? answer->getFeedback() : question_->getExplanation());
}

TextExtent QuestionItem::measureStatementExplanation(int width, const OutputDevice& device) const {
    return measureText(statementExplanation(), width, device);
}

void QuestionItem::drawStatementExplanation(OutputDevice& part, int ascent) const {
    if (const auto answer = question_->getAnswer(1))
        drawFeedbackText(*answer, part, ascent);
    else
        drawText(statementExplanation(), part, ascent, QuestionTag::Feedback);
}

int QuestionItem::statementExplanationBreak(const OutputDevice& part, int ascent, int y) const {
    const auto text = statementExplanation();
    // Without a text the part moves on whole, whereas textBreak alone would return y and allow a
    // break anywhere.
    return text ? textBreak(text, part, ascent, y) : part.getTop();
}

int QuestionItem::textBreak(const MRefPtr<MFormattedText>& text, const OutputDevice& part, int ascent, int y) const {
    if (!text) return y;
    const TextExtent extent = measureText(text, part.getWidth(), part);
    const int top = part.getTop() + std::max(ascent - extent.ascent, 0);
    // The text ends above y, so all of it fits and only the space below it is divided.
    if (y >= top + extent.height) return y;
    const int fitting = part.findBreakHeight(text, part.getWidth(), y - top, displayMode());
    // For a text from 100 to 160 and y at 130, a fitting height of 24 puts the break at 124. If
    // not even one line fits, the break goes to the part's top and not the text's, so nothing of
    // the part stays behind.
    return fitting > 0 ? top + fitting : part.getTop();
}

} // namespace quillet
