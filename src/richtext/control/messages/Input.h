#pragma once

#include "richtext/document/Types.h"
#include "richtext/selection/SelectPoint.h"

#include <cstdint>

/// Keys, the mouse, scrolling and the focus. Like all of `rtmsg`, each attaches a control to a document that has none.
namespace quillet::rtmsg {

/// Types one UTF-16 unit or editing character. False when it was refused or left to the window.
bool typeUnit(RtDocument& doc, char16_t unit, RtModifiers modifiers = 0);
/// The same for a Mac OS Roman byte.
bool typeCharacter(RtDocument& doc, std::uint8_t byte, RtModifiers modifiers = 0);
/// Home, End and the other editing keys of `RtKeyCode`; false for any other.
bool editingKey(RtDocument& doc, char16_t key, RtModifiers modifiers = 0);
/// With Option held, shows a Mac OS Roman accent until the next character takes its place.
void accentKey(RtDocument& doc, std::uint8_t accent, RtModifiers modifiers);

/// Whether an arrow key took the caret into or out of a sub-document.
bool arrowIntoSubref(RtDocument& doc, char16_t key);

/// Both answer 0 for a point that misses, 1 for a hit, and otherwise what a notification made of the click. A double
/// click that follows one is a triple click.
std::int32_t click(RtDocument& doc, RtPoint point, RtModifiers modifiers = 0);
std::int32_t doubleClick(RtDocument& doc, RtPoint point, RtModifiers modifiers = 0);
/// Drags the selection while the button is down, and otherwise chooses the cursor.
std::int32_t mouseMoved(RtDocument& doc, RtPoint point, RtModifiers modifiers = 0);
void mouseUp(RtDocument& doc, RtPoint point);

enum class Axis { Horizontal, Vertical };

enum class ScrollCode : std::int16_t {
    PageBack = 2,
    UnitBack = 3,
    PageForward = 4,
    UnitForward = 5,
    ToPosition = 6,
    TrackPosition = 7,
    ToStart = 8,
    ToEnd = 9,
};

/// `position` is a scroll bar's value.
void scroll(RtDocument& doc, Axis axis, ScrollCode code, std::int32_t position = 0);

/// Show and hide the caret and the highlight. `rtSetFocus` calls them.
void takeFocus(RtDocument& doc);
void loseFocus(RtDocument& doc);

} // namespace quillet::rtmsg
