#pragma once

#include "embed/ui/CRichTextWidget.h"

namespace quillet {

/// A rich text that flows through rectangles of a canvas that shows other things too: the editor of a question on its
/// page or in its outline row. It hears the canvas's messages by itself and draws over what the earlier procedures
/// drew, so make it after `onDraw`. The host answers `kTextHeightChanged` by making room and placing it again.
/// It must not outlive the canvas.
class CRichTextPanel final : public CRichTextWidget {
public:
    explicit CRichTextPanel(kit::Canvas& panel);

    void placeOverRect(const gfx::Rect& rect) override { setAreaRects({rect}); }
    /// With none, the text fills the canvas's opening less the inset.
    void setAreaRects(std::vector<gfx::Rect> areas) override;
    [[nodiscard]] std::vector<gfx::Rect> getAreaRects() const override;

private:
    std::int32_t filterKey(const Key& key) override;
    void followTextHeight() override;

    std::vector<gfx::Rect> areas_;
};

} // namespace quillet
