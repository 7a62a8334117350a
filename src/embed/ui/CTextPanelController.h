#pragma once

#include "embed/ui/CRichTextWidget.h"

namespace quillet {

/// Gives a whole canvas, usually a scrolling panel, one rich text, for windows that need no wrapper on it. It hears
/// the canvas's messages by itself, and a scrolling panel's content grows with the text. It must not outlive the
/// canvas.
class CTextPanelController final : public CRichTextWidget {
public:
    explicit CTextPanelController(kit::Canvas& panel);

    /// An edge of 0 stands for the inset from that edge of the canvas.
    void placeOverRect(const gfx::Rect& rect) override;
    [[nodiscard]] std::vector<gfx::Rect> getAreaRects() const override;
    /// All four edges count as inside.
    [[nodiscard]] bool containsPoint(gfx::Point point) const override;

    /// Calls nest.
    void hideCaret() override;
    void showCaret() override;

private:
    std::int32_t filterKey(const Key& key) override;
    void followTextHeight() override;

    gfx::Rect edges_{};
    int caretHideCount_ = 0;
};

} // namespace quillet
