/*
 * Runs a rich text through a set of rectangles on a canvas it shares with other drawing. It never
 * resizes the canvas: a changed text height is only reported, and the host answers with new
 * rectangles.
 */
#include "embed/ui/CRichTextPanel.h"

#include "platform/kit/Canvas.h"
#include "platform/os/Unicode.h"
#include "richtext/control/Events.h"
#include "richtext/control/Notifications.h"

#include <algorithm>

namespace quillet {

CRichTextPanel::CRichTextPanel(kit::Canvas& panel) : CRichTextWidget(panel) {
    listenToCanvas();
}

void CRichTextPanel::setAreaRects(std::vector<gfx::Rect> areas) {
    areas_ = std::move(areas);
    layOutAreas();
}

std::vector<gfx::Rect> CRichTextPanel::getAreaRects() const {
    if (!areas_.empty()) return areas_;
    const gfx::Size opening = canvas().visibleRect().size();
    // The lower limits keep the rectangle from being empty in a tiny opening.
    return {{inset(), inset(), std::max(opening.width, inset() + 1), std::max(opening.height, inset() + 1)}};
}

void CRichTextPanel::followTextHeight() {
    if (takeHeightChange()) canvas().send(kTextHeightChanged);
}

std::int32_t CRichTextPanel::filterKey(const Key& key) {
    // In a field these two keys belong to the surrounding dialog, whatever modifiers are held.
    if (isFieldMode() && (key.character == RtKeyCode::Return || key.character == RtKeyCode::Tab))
        return RtKeyAnswer::PassOn;
    if (!key.control && !key.command) return offerKeyToHost(key.character);
    if (key.character <= u' ') return RtKeyAnswer::PassOn;
    canvas().send(kCommandKey, toUpperCase(key.character));
    return key.command ? RtKeyAnswer::PassOn : RtKeyAnswer::Handled;
}

} // namespace quillet
