#pragma once

#include "render/items/QuestionItem.h"

namespace quillet {

/// A statement that is true or false.
class TrueFalseItem final : public QuestionItem {
public:
    TrueFalseItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags)
        : QuestionItem(node, context, flags) {}

    int getBlankColumnWidth(const OutputDevice& device) const override;

private:
    void drawBlankColumn(OutputDevice& part, int ascent) override;
    TextExtent measureAnswer(int width, OutputDevice& device) override;
    void drawAnswer(OutputDevice& part, int ascent) override;
    TextExtent measureExplanationText(int width, OutputDevice& device) override;
    void drawExplanationText(OutputDevice& part, int ascent) override;
    int explanationBreak(OutputDevice& part, int ascent, int y) override;

    bool showsPrompt() const;
    /// "TRUE" or "FALSE", as a key gives it.
    MString answerWord() const;
    MRefPtr<MFormattedText> brokenAnswerWord(int width, const OutputDevice& device) const;
    /// Whether the answer shows both words.
    bool showsChoiceForm() const;
    void drawChoiceWord(OutputDevice& part, const MString& word, int number, int ascent) const;
};

} // namespace quillet
