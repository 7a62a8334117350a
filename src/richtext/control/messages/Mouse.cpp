/*
 * Turns mouse events and scroll bar commands into selection and scrolling. `press` classifies the
 * point, offers it to the program and begins a drag by storing the hit bits in `control.tracking`.
 * While that field is not 0, `mouseMoved` extends the selection instead of choosing a cursor, and
 * `mouseUp` reports the release. Every drag ended here goes through `endTracking`. The click bits
 * in the document's modifiers carry the kind of selection from the press to the release.
 */
#include "richtext/control/Control.h"
#include "richtext/control/Events.h"
#include "richtext/control/WindowControl.h"
#include "richtext/control/messages/Input.h"
#include "richtext/control/messages/Objects.h"
#include "richtext/control/messages/State.h"
#include "richtext/document/Document.h"
#include "richtext/document/Globals.h"
#include "richtext/drawing/Scroll.h"
#include "richtext/layout/areas/Exclusions.h"
#include "richtext/layout/query/RangeBounds.h"
#include "richtext/selection/HitTest.h"
#include "richtext/selection/Selection.h"
#include "richtext/selection/Tracking.h"

namespace quillet::rtmsg {
namespace {

using Mouse = RtNotification::Mouse;

// Set by `press` and cleared by `endTracking`; the other bits of the field belong to the keyboard
// and must survive.
constexpr RtModifiers kClickBits = RtSelect::Extend | RtSelect::Word | RtSelect::Paragraph | RtSelect::AddRange;
constexpr std::int32_t kHit = 1;
constexpr std::int32_t kTakenByProgram = 2;

// The point is the current one, but the modifiers and the hit are those of the press. The click
// count is recovered from the selection bits: paragraph gives 3, word 2, neither 1.
Mouse trackedMouse(const RtControl& control, RtPoint point) {
    const RtModifiers bits = control.document.globals.modifiers;
    return {.point = point,
            .modifiers = control.clickModifiers,
            .hit = control.tracking,
            .clickCount = bits & RtSelect::Paragraph ? 3
                          : bits & RtSelect::Word    ? 2
                                                     : 1,
            .selection = rtGetSelection(control.document)};
}

void endTracking(RtControl& control, RtPoint point) {
    RtDocument& doc = control.document;
    // Zeroed before the release is handled, so a second call finds nothing to end.
    if (std::exchange(control.tracking, 0) == 0) return;
    // The release still needs the click bits, so they are copied before being cleared.
    const RtModifiers modifiers = doc.globals.modifiers;
    rtClearFlag(doc.globals.modifiers, kClickBits);
    rtTrackClick(doc, point, RtTrackPhase::Release, modifiers);
}

// The exclusion is offered only if the page area was not hit or the program answered 0 for it.
// `mouse` is a copy, so the index set here does not reach the caller's later notifications.
std::int32_t offerAreaClick(RtDocument& doc, Mouse mouse) {
    std::int32_t answer = 0;
    if (mouse.hit & RtPointClass::InPageArea) {
        mouse.index = rtPagePartAtPoint(doc, mouse.point).number;
        answer = rtNotify(doc, RtNotice::PageAreaClick, mouse);
    }
    if (answer == 0 && (mouse.hit & RtPointClass::InExclusion)) {
        mouse.index = rtExclusionAtPoint(doc, mouse.point);
        answer = rtNotify(doc, RtNotice::ExclusionClick, mouse);
    }
    return answer;
}

/// From 1; 0 for none.
std::int32_t hotSpotAt(const RtDocument& doc, RtPoint windowPoint) {
    // Hot spots are measured from the corner of the page area, in document coordinates. Where two
    // overlap, the first in the list wins.
    const RtPoint point = rtPointToDocument(doc, windowPoint) - doc.pageArea.bounds.topLeft();
    for (const RtCustomData& spot : doc.customData) {
        if (hotSpotRect(spot).contains(point)) return doc.customData.indexOf(spot) + 1;
    }
    return 0;
}

RtModifiers selectionBits(int clickCount, RtModifiers keys) {
    RtModifiers bits = clickCount == 3 ? RtSelect::Paragraph : clickCount == 2 ? RtSelect::Word : 0;
    rtSetFlag(bits, RtSelect::Extend, keys & RtKeyModifier::Shift);
    rtSetFlag(bits, RtSelect::AddRange, keys & RtKeyModifier::Control);
    return bits;
}

std::int32_t press(RtDocument& doc, RtPoint point, RtModifiers modifiers, bool again) {
    RtControl& control = rtAttachControl(doc);
    // Removing a shown accent alters the text and the caret, so it comes before the hit test.
    typeUnit(doc, 0);
    const unsigned hit = rtClassifyPoint(doc, point);
    // A double click after a double click counts 3, and further ones stay at 3. A plain click, or
    // one outside the visible part, clears the flag, and counting starts over.
    const int clickCount = !again ? 1 : control.state & RtControlState::DoubleClicked ? 3 : 2;
    rtSetFlag(control.state, RtControlState::DoubleClicked, again && (hit & RtPointClass::Visible));
    if (!(hit & RtPointClass::Visible)) return hit ? kHit : 0;

    control.clickModifiers = modifiers;
    Mouse mouse{.point = point, .modifiers = modifiers, .hit = hit, .clickCount = clickCount};
    // Returns before any selection bits or tracking are set, so a click the program takes here
    // leaves the selection alone.
    if (const std::int32_t answer = offerAreaClick(doc, mouse)) return answer;

    // Old click bits go first; otherwise a word selection from before could turn this click into
    // one.
    doc.globals.modifiers = (doc.globals.modifiers & ~kClickBits) | selectionBits(clickCount, modifiers);
    // Never 0 at this point, because `Visible` is set; the later calls rely on that to see a drag.
    control.tracking = hit;
    rtTrackClick(doc, point, RtTrackPhase::Press, doc.globals.modifiers);
    // Read after the press has been tracked, so the program is told the new selection.
    mouse.selection = rtGetSelection(doc);
    if (rtNotify(doc, again ? RtNotice::DoubleClick : RtNotice::Click, mouse)) {
        // Ends the drag at once, so later mouse moves do not go on selecting.
        endTracking(control, point);
        return kTakenByProgram;
    }
    // From here on, hot spots are in use and the drag ends within the press, whether or not one
    // was hit. A miss answers `kHit`, a hit whatever the program answers.
    if (!control.hotSpotsOn || doc.customData.empty()) return kHit;
    mouse.index = hotSpotAt(doc, point);
    const std::int32_t answer = mouse.index != 0 ? rtNotify(doc, RtNotice::HotSpotClick, mouse) : kHit;
    endTracking(control, point);
    return answer;
}

// Either auto-scroll style is enough to let the drag scroll, so the scroll bars are brought up to
// date each time.
void drag(RtControl& control, RtPoint point) {
    RtDocument& doc = control.document;
    rtTrackClick(doc, point, RtTrackPhase::Drag, doc.globals.modifiers, 0,
                 control.hasStyle(RtControlStyle::AutoScrollH | RtControlStyle::AutoScrollV));
    rtUpdateScrollBars(control);
    rtNotify(doc, RtNotice::MouseDrag, trackedMouse(control, point));
}

// The two position codes give `None`; `scroll` deals with them before it gets here.
RtScrollCode stepOf(ScrollCode code) {
    switch (code) {
    case ScrollCode::UnitBack: return RtScrollCode::LineBack;
    case ScrollCode::UnitForward: return RtScrollCode::LineForward;
    case ScrollCode::PageBack: return RtScrollCode::PageBack;
    case ScrollCode::PageForward: return RtScrollCode::PageForward;
    case ScrollCode::ToStart: return RtScrollCode::ToStart;
    case ScrollCode::ToEnd: return RtScrollCode::ToEnd;
    default: return RtScrollCode::None;
    }
}

} // namespace

std::int32_t click(RtDocument& doc, RtPoint point, RtModifiers modifiers) {
    return press(doc, point, modifiers, false);
}

std::int32_t doubleClick(RtDocument& doc, RtPoint point, RtModifiers modifiers) {
    return press(doc, point, modifiers, true);
}

std::int32_t mouseMoved(RtDocument& doc, RtPoint point, RtModifiers modifiers) {
    RtControl& control = rtAttachControl(doc);
    if (control.tracking) {
        drag(control, point);
        return 0;
    }
    const unsigned hit = hitTest(doc, point);
    if (const std::int32_t answer = rtNotify(doc, RtNotice::MouseMove, Mouse{point, modifiers, hit})) return answer;
    constexpr unsigned kOverText = RtPointClass::Visible | RtPointClass::InText;
    // The I-beam needs both text bits set and the object bit clear: over an object within the text
    // the arrow is shown.
    if (control.window && control.window->setCursor)
        control.window->setCursor((hit & (kOverText | kRtOverObject)) == kOverText ? RtCursor::IBeam : RtCursor::Arrow);
    return 0;
}

void mouseUp(RtDocument& doc, RtPoint point) {
    RtControl& control = rtAttachControl(doc);
    if (!control.tracking) return;
    // Sent before `endTracking`, which clears the tracking and click bits that `trackedMouse`
    // reads.
    rtNotify(doc, RtNotice::MouseUp, trackedMouse(control, point));
    endTracking(control, point);
    rtNotify(doc, RtNotice::KeyDone, RtNotification::Number{0});
}

void scroll(RtDocument& doc, Axis axis, ScrollCode code, std::int32_t position) {
    RtControl& control = rtAttachControl(doc);
    const bool vertical = axis == Axis::Vertical;
    if (code == ScrollCode::ToPosition || code == ScrollCode::TrackPosition) {
        // Both values are fetched and only one replaced, so the other axis keeps its place.
        RtPoint values = rtGetScrollBarValues(doc).value;
        (vertical ? values.y : values.x) = position;
        rtSetScrollBarValues(doc, values, code == ScrollCode::ToPosition, control.scrollMode);
    } else {
        const RtScrollCode step = stepOf(code);
        // The other axis gets `None` and does not move.
        rtScrollByCodes(doc, vertical ? RtScrollCode::None : step, vertical ? step : RtScrollCode::None,
                        control.scrollMode);
    }
    rtUpdateScrollBars(control);
}

} // namespace quillet::rtmsg
