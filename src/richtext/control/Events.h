#pragma once

#include "richtext/document/Types.h"
#include "richtext/selection/SelectPoint.h"

#include <optional>

/// From the window system's events to the messages of the window controls.
namespace quillet {

namespace gfx {
class Port;
}
namespace kit {
struct Message;
}

/// The modifier keys among `RtModifiers`.
namespace RtKeyModifier {
inline constexpr RtModifiers Shift = 0x1;
inline constexpr RtModifiers Control = 0x200;
inline constexpr RtModifiers Option = 0x400;
inline constexpr RtModifiers Command = 0x800;
inline constexpr RtModifiers All = Shift | Control | Option | Command;
} // namespace RtKeyModifier

/// The characters that stand for keys.
namespace RtKeyCode {
inline constexpr char16_t Home = 1;
inline constexpr char16_t Enter = 3;
inline constexpr char16_t End = 4;
inline constexpr char16_t Backspace = 8;
inline constexpr char16_t Tab = 9;
inline constexpr char16_t PageUp = 11;
inline constexpr char16_t PageDown = 12;
inline constexpr char16_t Return = 13;
inline constexpr char16_t Left = 28;
inline constexpr char16_t Right = 29;
inline constexpr char16_t Up = 30;
inline constexpr char16_t Down = 31;
inline constexpr char16_t ForwardDelete = 127;
} // namespace RtKeyCode

struct RtEvent {
    enum class Kind { MouseDown, MouseMove, MouseUp, KeyDown };

    Kind kind{};
    RtModifiers modifiers = 0;
    /// The port of the widget that gets the event, and the mouse in its coordinates. A key may leave it null.
    gfx::Port* port = nullptr;
    RtPoint point{};
    int clickCount = 1;
    /// Of a key: one UTF-16 unit or an `RtKeyCode`.
    char16_t character = 0;
};

/// The event that a kit message stands for; none for messages and keys that mean nothing to a text.
[[nodiscard]] std::optional<RtEvent> rtEventFromKit(const kit::Message& message);

/// Hands a click to the control under it, which takes the focus, and everything else to the focused one. True when
/// the event was used up. As the kit's event hook:
///
///     const auto event = rtEventFromKit(message);
///     return event && rtHandleEvent(*event);
bool rtHandleEvent(const RtEvent& event);

/// Blinks the caret of the focused control, and goes on scrolling a drag that rests outside it.
void rtIdle();

} // namespace quillet
