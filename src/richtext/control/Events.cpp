/*
 * Turns the kit's messages into engine events and passes them to the window control they are meant
 * for. rtEventFromKit converts a message, and rtHandleEvent acts on the result and tells whether
 * it was used. Mouse presses go to the control under the point and keys to the one with the focus.
 * While a control is tracking, moves and the release go to it wherever the mouse is, and dragPoint
 * keeps the last position for rtIdle and for releases that come without a usable point.
 */
#include "richtext/control/Events.h"

#include "platform/kit/Canvas.h"
#include "platform/kit/Message.h"
#include "platform/os/Clock.h"
#include "richtext/control/WindowControl.h"
#include "richtext/control/messages/Input.h"
#include "richtext/document/Document.h"
#include "richtext/selection/Caret.h"

#include <algorithm>

namespace quillet {
namespace {

/// Where the mouse was last seen while it was dragged.
RtPoint dragPoint;

RtModifiers convertModifiers(kit::Modifiers keys) {
    RtModifiers modifiers = 0;
    rtSetFlag(modifiers, RtKeyModifier::Shift, keys.shift);
    rtSetFlag(modifiers, RtKeyModifier::Control, keys.control);
    rtSetFlag(modifiers, RtKeyModifier::Option, keys.option);
    rtSetFlag(modifiers, RtKeyModifier::Command, keys.command);
    return modifiers;
}

/// 0 for a key that a text has no use for.
char16_t characterOf(const kit::Message& message) {
    switch (message.key) {
    case kit::Key::Character: return message.character;
    case kit::Key::Backspace: return RtKeyCode::Backspace;
    case kit::Key::Delete: return RtKeyCode::ForwardDelete;
    case kit::Key::Tab: return RtKeyCode::Tab;
    case kit::Key::Return:
    case kit::Key::Enter: return RtKeyCode::Return;
    case kit::Key::Home: return RtKeyCode::Home;
    case kit::Key::End: return RtKeyCode::End;
    case kit::Key::Left: return RtKeyCode::Left;
    case kit::Key::Right: return RtKeyCode::Right;
    case kit::Key::Up: return RtKeyCode::Up;
    case kit::Key::Down: return RtKeyCode::Down;
    default: return 0;
    }
}

/// The kit counts to two; a third click in the same place and in time is told apart here.
int countClicks(const kit::Message& press) {
    constexpr std::int32_t kSamePlace = 3;
    constexpr std::int64_t kInTime = 400; // milliseconds
    // These remember the last double click between calls, so a press must be counted exactly once.
    static RtRect doubleClickPlace;
    static std::int64_t doubleClickTime = 0;
    const bool third = doubleClickPlace.contains(press.point) && os::milliseconds() - doubleClickTime <= kInTime;
    // Only a press that the kit counts as the second sets the place; any other resets it. The 1 by
    // 1 square grows by 3 on each side, so a double click at 10, 10 gives edges at 7 and 14. A
    // press inside it within 400 milliseconds counts as 3.
    doubleClickPlace =
        press.clickCount == 2 ? RtRect::at(press.point, {1, 1}).inset(-kSamePlace, -kSamePlace) : RtRect{};
    doubleClickTime = os::milliseconds();
    return third ? 3 : press.clickCount;
}

// Takes the first control in list order that shows the point and whose program agrees. The program
// is asked last, and so only about controls that really lie under the mouse. A refusal moves the
// search on to the next one.
RtWindowControl* controlUnder(const RtEvent& event) {
    // By index: the program may make or destroy other controls while it is asked.
    for (std::size_t i = 0; i < rtWindowControls().size(); ++i) {
        RtWindowControl* window = rtWindowControls()[i];
        if (&window->port() == event.port && window->control().viewRect.contains(event.point) &&
            rtNotify(window->document(), RtNotice::TakesClicks))
            return window;
    }
    return nullptr;
}

RtWindowControl* trackingControl() {
    const auto windows = rtWindowControls();
    const auto found =
        std::ranges::find_if(windows, [](RtWindowControl* window) { return window->control().tracking; });
    return found == windows.end() ? nullptr : *found;
}

bool mouseDown(const RtEvent& event) {
    // A release can get lost, to a dialog for one.
    if (RtWindowControl* stale = trackingControl()) rtmsg::mouseUp(stale->document(), dragPoint);
    // Such a press is left to the caller, before the focus or dragPoint has changed.
    if (event.modifiers & (RtKeyModifier::Control | RtKeyModifier::Option)) return false;
    RtWindowControl* window = controlUnder(event);
    if (!window) return false;
    rtSetFocus(window);
    // Set before any move arrives, so that an idle call early in the drag does not use a point
    // from the previous one.
    dragPoint = event.point;
    // Counts of 2 and 3 both go to doubleClick.
    const auto click = event.clickCount > 1 ? rtmsg::doubleClick : rtmsg::click;
    return click(window->document(), event.point, event.modifiers) != 0;
}

// A tracking control gets the move even outside its view, but a move in another port is dropped,
// since its point is in other coordinates. Without tracking, the control under the mouse is told,
// yet the result is false, so the caller may still use the move.
bool mouseMove(const RtEvent& event) {
    RtWindowControl* tracking = trackingControl();
    RtWindowControl* window = tracking ? tracking : controlUnder(event);
    if (!window || &window->port() != event.port) return false;
    dragPoint = event.point;
    rtmsg::mouseMoved(window->document(), event.point, event.modifiers);
    return tracking != nullptr;
}

bool mouseUp(const RtEvent& event) {
    RtWindowControl* window = trackingControl();
    // A release over another port has a point in that port's coordinates, so the last point of the
    // drag stands in for it.
    if (window) rtmsg::mouseUp(window->document(), &window->port() == event.port ? event.point : dragPoint);
    return window != nullptr;
}

bool keyDown(const RtEvent& event) {
    RtWindowControl* window = rtGetFocus();
    // An event without a port goes to the focus, whichever port that has.
    if (!window || (event.port && event.port != &window->port())) return false;
    const char16_t key = event.character;
    RtModifiers modifiers = event.modifiers;
    const bool jumps = key == RtKeyCode::Home || key == RtKeyCode::End;
    // The range test relies on the four arrow codes being consecutive, from Left to Down.
    const bool edits = (key >= RtKeyCode::Left && key <= RtKeyCode::Down) || key == RtKeyCode::ForwardDelete;
    // Ctrl+Home is how a PC keyboard asks for the start of the text, and Ctrl+Left for the word before: typed with
    // Control held, a left or right arrow is the engine's word move.
    const bool byWord = key == RtKeyCode::Left || key == RtKeyCode::Right;
    if ((jumps || byWord) && (modifiers & RtKeyModifier::Command)) modifiers |= RtKeyModifier::Control;
    // Home and End are editing keys with or without modifiers, Up, Down and ForwardDelete only
    // with Control. Left and Right are always typed: Command+Left reaches typeUnit with Control
    // added, while Control+Up goes to editingKey.
    if (jumps || (edits && !byWord && (modifiers & RtKeyModifier::Control)))
        return rtmsg::editingKey(window->document(), key, modifiers);
    return rtmsg::typeUnit(window->document(), key, modifiers);
}

} // namespace

// Gives nothing for a message that is not for a canvas, a kind of message not handled here, a key
// without a use, or the secondary button.
std::optional<RtEvent> rtEventFromKit(const kit::Message& message) {
    auto* canvas = dynamic_cast<kit::Canvas*>(message.widget);
    if (!canvas) return std::nullopt;
    RtEvent event{.modifiers = convertModifiers(message.modifiers), .port = &canvas->port(), .point = message.point};
    switch (message.id) {
    case kit::Msg::MouseDown:
        event.kind = RtEvent::Kind::MouseDown;
        event.clickCount = countClicks(message);
        break;
    case kit::Msg::MouseMove: event.kind = RtEvent::Kind::MouseMove; break;
    case kit::Msg::MouseUp: event.kind = RtEvent::Kind::MouseUp; break;
    case kit::Msg::KeyDown:
        event.kind = RtEvent::Kind::KeyDown;
        event.character = characterOf(message);
        if (event.character == 0) return std::nullopt;
        break;
    default: return std::nullopt;
    }
    return message.secondary ? std::nullopt : std::optional(event);
}

bool rtHandleEvent(const RtEvent& event) {
    switch (event.kind) {
    case RtEvent::Kind::MouseDown: return mouseDown(event);
    case RtEvent::Kind::MouseMove: return mouseMove(event);
    case RtEvent::Kind::MouseUp: return mouseUp(event);
    case RtEvent::Kind::KeyDown: return keyDown(event);
    }
    // Reached only if kind holds a value outside the enumeration.
    return false;
}

// Serves only the control with the focus, so it does nothing while there is none.
void rtIdle() {
    RtWindowControl* window = rtGetFocus();
    if (!window) return;
    RtDocument& doc = window->document();
    RtControl& control = window->control();
    if (rtIdleDocument(doc)) {
        rtReportHeightChange(doc);
        rtNotify(doc, RtNotice::TextChanged);
        rtUpdateScrollBars(control, true);
    }
    // A mouse held still outside the view sends no moves, so the last point is sent again at each
    // idle call to keep the drag going.
    if (control.tracking && !control.viewRect.contains(dragPoint)) rtmsg::mouseMoved(doc, dragPoint);
}

} // namespace quillet
