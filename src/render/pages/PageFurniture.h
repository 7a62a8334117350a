#pragma once

#include "model/base/ModelClasses.h"
#include "render/elements/TextElements.h"

/// What a page shows besides questions.
namespace quillet {

inline constexpr TextKind kAdornmentKind = ModelClass::Adornment;

/// A header or a footer. All those of a layout are selected together; they are not edited in place.
class AdornmentBlock final : public TextElement {
public:
    /// Kept below a header whose text does not end with an empty line of its own, so that the first question on the
    /// page does not touch it.
    static constexpr int kGapBelowHeader = kRenderResolution / 8;

    explicit AdornmentBlock(MRefPtr<MFormattedText> text, const HeaderFieldContext& fields = {});
    /// Null for no text.
    static std::unique_ptr<AdornmentBlock> header(MRefPtr<MFormattedText> text, const HeaderFieldContext& fields = {});

    ElementPtr clone() const override { return std::make_unique<AdornmentBlock>(*this); }
    void select() override { selectAll(true); }
    void deselect() override { selectAll(false); }

private:
    int measureContent(int width) override;
    void selectAll(bool selected);

    int gapBelow_ = 0;
};

/// On screen, the end of a page that a question's page break has cut short. Deleting it takes the break away.
class PageBreakMarker final : public ContentElement {
public:
    static constexpr int kHeight = kRenderResolution / 4;

    explicit PageBreakMarker(MNode& question);
    PageBreakMarker(const PageBreakMarker& other);
    ~PageBreakMarker() override;

    ElementPtr clone() const override { return std::make_unique<PageBreakMarker>(*this); }
    bool querySelected() override;

private:
    int measureContent(int) override { return kHeight; }
    void drawContent(OutputDevice& device) override;

    MRefPtr<MNode> question_;
};

} // namespace quillet
