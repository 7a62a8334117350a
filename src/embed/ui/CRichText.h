#pragma once

#include "embed/ui/CRichTextWidget.h"
#include "widgets/VWidget.h"

namespace quillet {

/// The rich-text area of windows and dialogs: every "richText" widget of a resource is wrapped by one. It is framed and
/// as tall as its text, or taller when the resource gives it a `height` or lets it `grow`. It takes no part in data
/// mapping.
///
/// A procedure of the area calls `message.passOn()` for what it leaves to `richTextAreaProc` and the text.
class CRichText final : public CRichTextWidget, public VWidget {
public:
    explicit CRichText(kit::Canvas& area);

    void handleMessage(kit::Message& message) override;

    /// Moves an area that its parent does not arrange, so that the text lies in `rect` of the parent.
    void placeOverRect(const gfx::Rect& rect) override;
    [[nodiscard]] std::vector<gfx::Rect> getAreaRects() const override;
    /// Breaks the lines at this width, and keeps the area wide enough to show them; 0 for the area's own width.
    void setTextWidth(int width);
    void checkHeightNow() override { checkHeight(); }
    /// Also turns clicks away, until `setClickableWhenReadOnly`.
    void setReadOnly(bool readOnly) override;
    void setFieldMode(bool) override {}
    void setDrawFrame(bool draw) override;

private:
    std::int32_t filterKey(const Key& key) override;
    [[nodiscard]] int roomForText() const override;
    void followTextHeight() override;

    int leastHeight_;
    int wantedHeight_ = 0;
    int textWidth_ = 0;
};

/// Has the "richText" widgets of all windows made from now on wrapped, and registers "richTextFieldProc".
void registerRichTextWidgets();

} // namespace quillet
