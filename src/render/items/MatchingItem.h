#pragma once

#include "render/items/QuestionItem.h"
#include "render/items/TextStack.h"

namespace quillet {

/// One matching question on its own: a table of its premise, its match and its foils. On a printed test, runs of
/// matching questions are put together from the pieces in BlockItems.h instead.
class MatchingItem final : public QuestionItem {
public:
    MatchingItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags)
        : QuestionItem(node, context, flags, AllFeatures & ~HasExplanationPart) {}

    int getBlankColumnWidth(const OutputDevice& device) const override;

private:
    struct Entry {
        const char16_t* label;
        MRefPtr<MFormattedText> text;
        TextKind kind;
    };

    TextExtent measureBody(int width, OutputDevice& device) override;
    void drawBody(OutputDevice& part) override;
    int bodyBreak(OutputDevice& part, int) override { return part.getTop(); }
    TextExtent measureAnswer(int width, OutputDevice& device) override;
    void drawAnswer(OutputDevice& part, int ascent) override;

    std::vector<Entry> entries() const;
    /// Numbered by their index in `entries`.
    TextStack tableRows(std::span<const Entry> entries, int textWidth, const OutputDevice& device) const;
    /// How wide the texts of the table are, in a body that is `width` wide.
    int textWidth(int width, const OutputDevice& device) const;
    TextStack answerRows(int width, const OutputDevice& device) const;
};

} // namespace quillet
