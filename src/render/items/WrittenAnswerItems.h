#pragma once

#include "render/items/QuestionItem.h"
#include "render/items/TextStack.h"

/// The questions that a student answers in words.
namespace quillet {

/// Its answer is the first correct one that has a text.
class EssayItem : public QuestionItem {
public:
    EssayItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags)
        : QuestionItem(node, context, flags, AllFeatures & ~HasExplanationPart) {}

private:
    TextExtent measureAnswer(int width, OutputDevice& device) override;
    void drawAnswer(OutputDevice& part, int ascent) override;
    int answerBreak(OutputDevice& part, int ascent, int y) override;

    MRefPtr<MFormattedText> modelAnswer() const;
};

/// Shows the word, and is answered with its definition.
class VocabularyWordItem final : public EssayItem {
public:
    using EssayItem::EssayItem;
};

/// Answered on one or more rules beside it.
class ShortAnswerItem : public QuestionItem {
public:
    ShortAnswerItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags, unsigned features = AllFeatures)
        : QuestionItem(node, context, flags, features) {}

    int getBlankColumnWidth(const OutputDevice& device) const override;

private:
    int getMinExtraHeight(const OutputDevice& device) const override;
    void drawBlankColumn(OutputDevice& part, int ascent) override;
    TextExtent measureAnswer(int width, OutputDevice& device) override;
    void drawAnswer(OutputDevice& part, int ascent) override;
    int answerBreak(OutputDevice& part, int ascent, int y) override;
    TextExtent measureExplanationText(int width, OutputDevice& device) override;
    void drawExplanationText(OutputDevice& part, int ascent) override;
    int explanationBreak(OutputDevice& part, int ascent, int y) override;

    MRefPtr<MAnswer> correctAnswer() const;
    /// The room left of the answer's texts for the mark of an evaluated answer; 0 without one.
    int markRoom(const MAnswer& answer) const;
    /// Row 0 is the answer's own text, and the others are its evaluated texts.
    TextStack answerRows(int width, const OutputDevice& device) const;
    TextStack feedbackRows(int width, const OutputDevice& device) const;
};

/// Shows the definition, and is answered with the word.
class VocabularyDefinitionItem final : public ShortAnswerItem {
public:
    VocabularyDefinitionItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags)
        : ShortAnswerItem(node, context, flags, AllFeatures & ~HasExplanationPart) {}

private:
    MRefPtr<MFormattedText> getBodyText() const override;
    TextExtent measureAnswer(int width, OutputDevice& device) override;
    void drawAnswer(OutputDevice& part, int ascent) override;
    int answerBreak(OutputDevice& part, int ascent, int y) override;
};

} // namespace quillet
