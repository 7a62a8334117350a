/*
 * Makes a canvas in a window or dialog into a rich-text area that sizes itself to its text.
 * Messages reach the shared widget code through `handleMessage`; a height check there ends in
 * `followTextHeight`, which resizes the canvas and tells the parent. Keys held with a modifier are
 * turned into messages to the canvas or its window before the text can type them.
 */
#include "embed/ui/CRichText.h"

#include "embed/ui/RichTextField.h"
#include "platform/kit/Canvas.h"
#include "platform/kit/Window.h"
#include "platform/os/Unicode.h"
#include "richtext/control/Events.h"
#include "richtext/control/Notifications.h"
#include "widgets/VProcRegistry.h"

#include <algorithm>

namespace quillet {

CRichText::CRichText(kit::Canvas& area)
    : CRichTextWidget(area), VWidget(area), leastHeight_(area.preferredSize().height) {
    area.setFramed(true);
}

void CRichText::handleMessage(kit::Message& message) {
    message.passOn();
    respondTo(message);
}

void CRichText::placeOverRect(const gfx::Rect& rect) {
    // Drops the minimum taken from the resource, so only the text decides the height, and forgets
    // the last wanted height, so the next check applies its result afresh.
    leastHeight_ = wantedHeight_ = 0;
    setInset(1);
    // The canvas is one larger on each side to make up for the inset: a text at 10, 10 gets a
    // canvas at 9, 9.
    canvas().setRect(rect.inset(-1, -1));
}

std::vector<gfx::Rect> CRichText::getAreaRects() const {
    constexpr int kLeastExtent = 8;
    const gfx::Size size = canvas().size();
    // The least extent keeps the area from vanishing when the canvas is hardly larger than its
    // insets.
    const int width = textWidth_ > 0 ? textWidth_ : std::max(size.width - 2 * inset(), kLeastExtent);
    return {gfx::Rect::at({inset(), inset()}, {width, std::max(size.height - 2 * inset(), kLeastExtent)})};
}

void CRichText::setTextWidth(int width) {
    textWidth_ = width;
    // A line laid out wider than the area would be cut off where nobody can reach it.
    canvas().setLeastWidth(width > 0 ? width + 2 * inset() : 0);
    scheduleHeightCheck();
    layOutAreas();
}

void CRichText::setReadOnly(bool readOnly) {
    CRichTextWidget::setReadOnly(readOnly);
    setClickableWhenReadOnly(false);
}

void CRichText::setDrawFrame(bool draw) {
    canvas().setFramed(draw);
}

int CRichText::roomForText() const {
    return canvas().size().height - 2 * inset();
}

void CRichText::followTextHeight() {
    const int height = std::max(getContentHeight(), leastHeight_);
    // Compares with the height last asked for, not the one the canvas has, so a parent that allots
    // another height is not asked again at each check.
    if (std::exchange(wantedHeight_, height) == height) return;
    const gfx::Rect before = canvas().rect();
    canvas().setRect(gfx::Rect::at(before.topLeft(), {before.width(), height}));
    if (height != before.height()) canvas().parent()->send(kTextHeightChanged);
}

std::int32_t CRichText::filterKey(const Key& key) {
    if (!key.control && !key.command) return filterPlainKey(key.character);
    if (key.character == RtKeyCode::Tab) {
        canvas().send(key.shift ? kPreviousArea : kNextArea);
        return RtKeyAnswer::Handled;
    }
    const char16_t upper = toUpperCase(key.character);
    const bool isLetter = upper >= u'A' && upper <= u'Z';
    const bool isDigit = upper >= u'0' && upper <= u'9';
    // Digits count only with Control alone. Ctrl+5 is sent to the window and ends here, while
    // Command+5 is passed on unsent.
    if (!isLetter && (key.command || !isDigit)) return RtKeyAnswer::PassOn;
    canvas().window().send(kCommandKey, char16_t{upper});
    return key.command ? RtKeyAnswer::PassOn : RtKeyAnswer::Handled;
}

void registerRichTextWidgets() {
    setWrapperFactory("richText",
                      [](kit::Widget& area) { return std::make_unique<CRichText>(area.as<kit::Canvas>()); });
    VProcRegistry::addNfyProc("richTextFieldProc", richTextFieldProc);
}

} // namespace quillet
