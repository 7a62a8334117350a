/*
 * Supplies the pieces of matching blocks: lettered choices, premises with a fixed answer, and
 * numbered blanks. Each class tells `QuestionItem` through its constructor flags which parts it
 * has, and overrides the calls that measure or draw them. The blank item replaces measuring and
 * drawing altogether, and both rest on `measureLine`.
 */
#include "render/items/BlockItems.h"

#include "model/question/MAnswer.h"
#include "model/text/MFormattedText.h"
#include "render/items/Labels.h"

namespace quillet {

AnswerChoiceItem::AnswerChoiceItem(MNode& node, MAnswer& answer, const ItemDisplayContext& context, ItemFlags flags,
                                   int choiceNumber)
    : QuestionItem(node, context, flags, (flags & ItemFlag::Question) ? HasBody : 0U), answer_(&answer),
      choiceNumber_(choiceNumber) {}

AnswerChoiceItem::~AnswerChoiceItem() = default;

MString AnswerChoiceItem::getLetterLabel(int number) {
    return matchingLetterLabel(number);
}

// Only the first letter of the label is replaced: "C" gives "W) ", and a label "AB" would give
// "WB) ".
MString AnswerChoiceItem::getNumberPattern() const {
    // The widest letter for all of them, or the texts of a block would start ragged.
    return MString::concat("W", getNumberLabel().substring(1), ") ");
}

MRefPtr<MFormattedText> AnswerChoiceItem::getBodyText() const {
    return answer_->getText();
}

void AnswerChoiceItem::drawBody(OutputDevice& part) {
    part.drawFormattedText(getBodyText(), part.getWidth(), QuestionTag::Answer, displayMode());
}

// The answer part is added only if the context shows answers at construction, so a later change of
// that option needs a new item.
FixedAnswerItem::FixedAnswerItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags, MString answer)
    : QuestionItem(node, context, flags, HasBody | HasPartCodes | (context.showAnswerOption() ? HasAnswerPart : 0U)),
      answer_(std::move(answer)) {}

TextExtent FixedAnswerItem::measureAnswer(int width, OutputDevice& device) {
    return device.measureText(width, answer_, labelStyle());
}

void FixedAnswerItem::drawAnswer(OutputDevice& part, int ascent) {
    part.drawTextAligned(answer_, labelStyle(), TextAlign::Left, ascent);
}

int AnswerBlankItem::getBlankColumnWidth(const OutputDevice&) const {
    return hasCode(PartCode::AnswerBlank) ? kRenderResolution / 2 : 0;
}

/// The premise's first line, which the blank stands level with.
TextExtent AnswerBlankItem::measureLine(const OutputDevice& device) const {
    constexpr int kPremiseWidth = 2 * kRenderResolution;
    const int ascent = measureText(getBodyText(), kPremiseWidth, device).ascent;
    // Only the premise's ascent is used, not its height. Aligning it with the number's line makes
    // room for whichever reaches further.
    return TextExtent{ascent, ascent}.alignedWith(device.measureHeightUnbounded(" ", numberStyle()));
}

// The width is ignored: the blank takes one line however wide it is.
int AnswerBlankItem::measureHeight(int, OutputDevice& device) {
    return hasCode(PartCode::AnswerBlank) ? measureLine(device).height : 0;
}

int AnswerBlankItem::measureLeastWidth(OutputDevice& device) {
    constexpr int kLineForALetter = kRenderResolution / 3;
    if (!hasCode(PartCode::AnswerBlank)) return 0;
    const MString number = showsNumber() ? punctuatedNumber(getNumberLabel(), getNode(), getContext()) : MString{};
    // Without a number, the line for the letter is all the room needed.
    return (number.isEmpty() ? 0 : blankNumberRoom(device, number)) + kLineForALetter;
}

void AnswerBlankItem::draw(OutputDevice& device) {
    if (!hasCode(PartCode::AnswerBlank)) return;
    // Takes the ascent from the same `measureLine` that gave the height, so the blank stands where
    // it was measured.
    if (const DeviceClip clip{device}) drawBlankColumn(device, measureLine(device).ascent);
}

} // namespace quillet
