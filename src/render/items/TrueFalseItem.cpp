/*
 * Draws the answer blank and the answer of a true/false statement. The blank is either a printed
 * prompt or the base class's line, and the answer is either one word in capitals or both words
 * with a mark at the correct one. `showsPrompt` and `showsChoiceForm` decide this for measuring
 * and drawing alike, so the two agree. The answer has no break method of its own here, so the base
 * class answers a break with the top of the part.
 */
#include "render/items/TrueFalseItem.h"

#include "model/question/MAnswer.h"
#include "model/text/MFormattedText.h"
#include "render/items/Labels.h"
#include "render/items/Marks.h"

namespace quillet {
namespace {

constexpr const char16_t* kPrompt = u"T or F";
constexpr int kGapBetweenWords = kRenderResolution / 4;

int wordIndent() {
    return kCorrectMark.size.width + kRenderResolution / 16;
}

} // namespace

bool TrueFalseItem::showsPrompt() const {
    // On an answer sheet the blank is all that carries the number.
    return !hasFlag(ItemFlag::NoNumber) && getContext().showTrueFalsePrompt(getNode());
}

bool TrueFalseItem::showsChoiceForm() const {
    return !hasFlag(ItemFlag::TextOutput) && getContext().showTrueFalseChoiceWords();
}

int TrueFalseItem::getBlankColumnWidth(const OutputDevice& device) const {
    if (!hasCode(PartCode::AnswerBlank)) return 0;
    // The prompt is as wide as its text in the number style, while a line to write on has the
    // fixed width that already includes the number.
    return showsPrompt() ? device.measureTextWidth(kPrompt, numberStyle()) : kLetterBlankWidth;
}

void TrueFalseItem::drawBlankColumn(OutputDevice& part, int ascent) {
    if (!showsPrompt()) return QuestionItem::drawBlankColumn(part, ascent);
    // The row runs from the part's top to the descent below the given baseline, so the prompt
    // stands level with that baseline.
    const int lineHeight = ascent + part.measureHeightUnbounded(kPrompt, numberStyle()).descent();
    part.splitRows(lineHeight).first.drawTextAligned(kPrompt, numberStyle(), TextAlign::Left, ascent);
}

MString TrueFalseItem::answerWord() const {
    return question().getTrueFalseAnswer() ? "TRUE" : "FALSE";
}

/// A word on one line is cut off where the area ends, so one that is too wide for a narrow column of a key is set as a
/// text, whose lines break within it. Null when it fits.
MRefPtr<MFormattedText> TrueFalseItem::brokenAnswerWord(int width, const OutputDevice& device) const {
    if (showsChoiceForm() || device.measureTextWidth(answerWord(), labelStyle()) <= width) return nullptr;
    const auto text = dbNew<MFormattedText>(answerWord());
    // The text must carry the style in which the word was just found too wide; otherwise its lines
    // would be broken for another font.
    text->applyTextStyle(labelStyle());
    return text;
}

TextExtent TrueFalseItem::measureAnswer(int width, OutputDevice& device) {
    if (const auto broken = brokenAnswerWord(width, device)) return measureText(broken, width, device);
    // One line in the label style serves for either word and also for the choice form, which sets
    // its two words side by side.
    return device.measureHeightUnbounded("TRUE", labelStyle());
}

void TrueFalseItem::drawAnswer(OutputDevice& part, int ascent) {
    // Repeats the test made in measuring, so the part must have the width measured, or a word
    // measured on one line could be drawn on several. The text is made on the spot and is no field
    // of the question, hence no text kind.
    if (const auto broken = brokenAnswerWord(part.getWidth(), part)) return drawText(broken, part, ascent, kNoTextKind);
    if (!showsChoiceForm()) return part.drawTextAligned(answerWord(), labelStyle(), TextAlign::Left, ascent);
    int left = part.getLeft();
    int number = 0;
    // The order of the words fixes their numbers: True is 1 and False is 2, and the device and the
    // test for correctness go by these.
    for (const MString word : {"True", "False"}) {
        // Room for the mark is kept before both words, marked or not, so neither word shifts when
        // the answer changes.
        const int width = wordIndent() + part.measureTextWidth(word, labelStyle());
        drawChoiceWord(part.createChild(part.getTop(), left, part.getHeight(), width), word, ++number, ascent);
        left += width + kGapBetweenWords;
    }
}

void TrueFalseItem::drawChoiceWord(OutputDevice& part, const MString& word, int number, int ascent) const {
    OutputDevice& choice = part.deviceForAnswer(getNode(), nullptr, number);
    if (isChoiceCorrect(question(), number))
        drawMark(choice, kCorrectMark, choice.getLeft(), ascent, ShowOnScreen | ShowOnPaper);
    choice.splitColumns(wordIndent()).rest.drawTextAligned(word, labelStyle(), TextAlign::Left, ascent);
}

TextExtent TrueFalseItem::measureExplanationText(int width, OutputDevice& device) {
    return measureStatementExplanation(width, device);
}

void TrueFalseItem::drawExplanationText(OutputDevice& part, int ascent) {
    drawStatementExplanation(part, ascent);
}

int TrueFalseItem::explanationBreak(OutputDevice& part, int ascent, int y) {
    return statementExplanationBreak(part, ascent, y);
}

} // namespace quillet
