/*
 * Lays out one text on a canvas that it does not wrap, which is why the constructor has to start
 * listening to the canvas. The stored edges and the inset yield a single area, and layout, hit
 * testing and a scrolling panel's content height all start from it.
 */
#include "embed/ui/CTextPanelController.h"

#include "platform/kit/Canvas.h"
#include "platform/os/Unicode.h"
#include "richtext/control/Events.h"
#include "richtext/control/Notifications.h"

#include <algorithm>

namespace quillet {

CTextPanelController::CTextPanelController(kit::Canvas& panel) : CRichTextWidget(panel) {
    listenToCanvas();
}

void CTextPanelController::placeOverRect(const gfx::Rect& rect) {
    edges_ = rect;
    layOutAreas();
}

std::vector<gfx::Rect> CTextPanelController::getAreaRects() const {
    gfx::Size whole = canvas().size();
    // The larger height counts, so the area follows the content: a view of 80, content of 106 and
    // an inset of 3 put the bottom at 103.
    if (const auto* panel = dynamic_cast<const kit::ScrollPanel*>(&canvas()))
        whole = {panel->viewSize().width, std::max(panel->viewSize().height, panel->contentSize().height)};
    const auto orElse = [](int edge, int otherwise) { return edge != 0 ? edge : otherwise; };
    const int left = orElse(edges_.left, inset());
    const int top = orElse(edges_.top, inset());
    return {{left, top, std::max(orElse(edges_.right, whole.width - inset()), left + 1),
             std::max(orElse(edges_.bottom, whole.height - inset()), top + 1)}};
}

bool CTextPanelController::containsPoint(gfx::Point point) const {
    const gfx::Rect area = getAreaRects().front();
    return gfx::Rect{area.left, area.top, area.right + 1, area.bottom + 1}.contains(point);
}

// Only the outermost pair reaches the base class, so each show needs an earlier hide.
void CTextPanelController::hideCaret() {
    if (caretHideCount_++ == 0) CRichTextWidget::hideCaret();
}

void CTextPanelController::showCaret() {
    if (--caretHideCount_ == 0) CRichTextWidget::showCaret();
}

void CTextPanelController::followTextHeight() {
    // Must come before layOutAreas, which reads this content height back through getAreaRects.
    if (auto* panel = dynamic_cast<kit::ScrollPanel*>(&canvas()); panel && edges_.bottom == 0)
        panel->setContentSize({0, getAreaRects().front().top + textHeight() + inset()});
    if (takeHeightChange()) canvas().send(kTextHeightChanged);
    layOutAreas();
}

std::int32_t CTextPanelController::filterKey(const Key& key) {
    // Tested before the modifiers, so a field passes these two on even with Ctrl or Meta.
    if (isFieldMode() && (key.character == RtKeyCode::Return || key.character == RtKeyCode::Tab))
        return RtKeyAnswer::PassOn;
    if (!key.control && !key.command) return offerKeyToHost(key.character);
    canvas().send(kCommandKey, key.control ? toUpperCase(key.character) : char16_t{key.character});
    return RtKeyAnswer::Handled;
}

} // namespace quillet
