#pragma once

#include "render/items/QuestionItem.h"
#include "render/items/TextStack.h"

#include <optional>

namespace quillet {

/// A question with labelled choices: multiple choice, or a bimodal or true/false question shown that way. The choices
/// fill rows from left to right, in as many columns as the widest allows and their count divides into.
class MultipleChoiceItem final : public QuestionItem {
public:
    MultipleChoiceItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags)
        : QuestionItem(node, context, flags) {}

    int getBlankColumnWidth(const OutputDevice& device) const override;

    /// With its punctuation, which is "!" for a pinned choice when `markPinned`.
    MString choiceLabel(int number, bool markPinned = false) const;
    bool isChoicePinned(int number) const;
    /// How many choices stand side by side in each row when the item is `width` wide, as a page lays them out: 1 when
    /// they stand one above another.
    int choicesPerRow(int width, OutputDevice& device);

private:
    /// The body at one width, relative to its top left corner.
    struct Grid {
        int width = 0;
        int labelWidth = 0;
        gfx::Rect text;
        TextExtent extent;
        std::vector<TextStack::Row> cells;
        /// Of each cell's text, at the width that it has there.
        std::vector<TextExtent> choiceTexts;
    };

    TextExtent measureBody(int width, OutputDevice& device) override;
    void drawBody(OutputDevice& part) override;
    int bodyBreak(OutputDevice& part, int y) override;
    TextExtent measureAnswer(int width, OutputDevice& device) override;
    void drawAnswer(OutputDevice& part, int ascent) override;
    TextExtent measureExplanationText(int width, OutputDevice& device) override;
    void drawExplanationText(OutputDevice& part, int ascent) override;
    int explanationBreak(OutputDevice& part, int ascent, int y) override;

    bool isTrueFalse() const { return question().getType() == QuestionType::TrueFalse; }
    MRefPtr<MAnswer> answerAt(int number) const;
    MRefPtr<MFormattedText> choiceText(int number) const;
    /// Of every choice in order, null for those of a true/false question; looked up once for a whole layout.
    using ChoiceTexts = std::vector<MRefPtr<MFormattedText>>;
    ChoiceTexts choiceTexts() const;
    int labelColumnWidth(const OutputDevice& device, bool withMarks) const;
    int countColumns(int width, int labelWidth, const ChoiceTexts& texts, const OutputDevice& device) const;
    const Grid& grid(int width, const OutputDevice& device);
    void placeChoices(Grid& grid, gfx::Rect area, int columns, const ChoiceTexts& texts,
                      const OutputDevice& device) const;
    TextStack feedbackRows(int width, const OutputDevice& device) const;
    int rowBreak(const TextStack::Row& row, int labelWidth, const MRefPtr<MFormattedText>& text,
                 const OutputDevice& part, int y) const;

    /// A choice as it is drawn, its answer looked up once.
    struct Choice {
        int number = 0;
        MAnswer* answer = nullptr; ///< none for true and false
        bool shaded = false;       ///< as the first correct one
    };
    void drawChoice(const Choice& choice, OutputDevice& cell, int ascent, int labelWidth,
                    const TextExtent& measured) const;
    void drawLabel(int number, OutputDevice& part, int ascent) const;
    void drawMarks(int number, OutputDevice& part, int ascent) const;

    std::optional<Grid> grid_;
};

} // namespace quillet
