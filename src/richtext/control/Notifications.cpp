/*
 * Decides whether a notification is sent and to which procedure. A control in a window uses that
 * window's procedure, and other controls share one global procedure. The height report is built on
 * the same path, but checks its flag first to spare a needless layout.
 */
#include "richtext/control/Notifications.h"

#include "richtext/control/Control.h"
#include "richtext/control/WindowControl.h"
#include "richtext/document/Document.h"
#include "richtext/document/Settings.h"

namespace quillet {
namespace {

RtNotifyProc globalProcedure;

/// 0 for a notification that is always sent.
constexpr std::uint32_t flagOf(RtNotice notice) {
    switch (notice) {
    case RtNotice::Progress: return RtNotifyFlag::Progress;
    case RtNotice::DrawingBegins:
    case RtNotice::DrawingEnds: return RtNotifyFlag::Drawing;
    case RtNotice::LineDrawn: return RtNotifyFlag::LineDrawn;
    case RtNotice::PageDrawn: return RtNotifyFlag::PageDrawn;
    case RtNotice::ContainerDrawn: return RtNotifyFlag::ContainerDrawn;
    case RtNotice::DrawHotSpot: return RtNotifyFlag::DrawHotSpot;
    case RtNotice::AutoScroll: return RtNotifyFlag::AutoScroll;
    case RtNotice::Click: return RtNotifyFlag::Click;
    case RtNotice::DoubleClick: return RtNotifyFlag::DoubleClick;
    case RtNotice::MouseUp: return RtNotifyFlag::MouseUp;
    case RtNotice::MouseDrag: return RtNotifyFlag::MouseDrag;
    case RtNotice::MouseMove: return RtNotifyFlag::MouseMove;
    case RtNotice::PageAreaClick: return RtNotifyFlag::PageAreaClick;
    case RtNotice::ExclusionClick: return RtNotifyFlag::ExclusionClick;
    case RtNotice::ObjectCall: return RtNotifyFlag::ObjectCall;
    case RtNotice::HorizontalMargins:
    case RtNotice::VerticalMargins: return RtNotifyFlag::Margins;
    case RtNotice::KeyTyped: return RtNotifyFlag::KeyTyped;
    case RtNotice::HeightChanged: return RtNotifyFlag::HeightChanged;
    case RtNotice::PasteWanted: return RtNotifyFlag::PasteWanted;
    case RtNotice::Copied: return RtNotifyFlag::Copied;
    // `MeasureSubref` comes here too, so a caller that sends it before measuring has to test
    // `MeasureFirst` itself.
    default: return 0;
    }
}

} // namespace

// Replaces the previous procedure; an empty one makes `rtNotify` answer 0 for controls without a
// window.
void rtSetNotifyHook(RtNotifyProc procedure) {
    globalProcedure = std::move(procedure);
}

std::int32_t rtNotify(RtDocument& doc, RtNotice notice, RtNotification::Detail detail) {
    const RtControl* control = doc.control.get();
    if (!control || (flagOf(notice) != 0 && !control->wants(flagOf(notice)))) return 0;
    // A window without a procedure does not fall back on the global one; the answer is then 0.
    const RtNotifyProc& procedure = control->window ? control->window->notify : globalProcedure;
    return procedure ? procedure(doc, {notice, std::move(detail)}) : 0;
}

void rtReportHeightChange(RtDocument& doc) {
    if (!doc.control || !doc.control->wants(RtNotifyFlag::HeightChanged)) return;
    // Asked first: laying the text out is what finds an overflow.
    const std::int32_t shrink = std::min(rtGetDocHeight(doc) - doc.control->referenceHeight, 0);
    // An overflow goes before a shrinkage and is cleared as it is read, so it is reported once.
    // With a reference height of 200, a text of 180 reports -20, one of 230 without overflow
    // nothing, and an overflow of 30 reports 30.
    const std::int32_t change = doc.overflow != 0 ? std::exchange(doc.overflow, 0) : shrink;
    if (change != 0) rtNotify(doc, RtNotice::HeightChanged, RtNotification::Number{change});
}

} // namespace quillet
