#pragma once

#include "richtext/control/Control.h"
#include "richtext/control/Notifications.h"

#include <cstdint>
#include <functional>
#include <span>

namespace quillet {

/// A scroll bar of the program's that the engine keeps up to date. Its presses come back through `rtmsg::scroll`.
class RtScrollBar {
public:
    virtual ~RtScrollBar() = default;
    virtual void setRange(std::int32_t value, std::int32_t maximum) = 0;
    virtual void setActive(bool active) = 0;
};

enum class RtCursor { Arrow, IBeam };

struct RtWindowSetup {
    RtRect viewRect{};
    RtRect pageRect{};
    std::uint32_t styleFlags = 0; ///< `RtControlStyle` bits.
    std::uint32_t options = 0;    ///< `RtOption` bits.
    /// Hears this control's notifications. It must answer `TakesClicks` for the control to get any.
    RtNotifyProc notify{};
};

/// A rich text on the screen: a document and its control on a port, which must outlive it. It starts without the
/// focus. It must not be destroyed from inside one of its own notifications.
class RtWindowControl {
public:
    RtWindowControl(gfx::Port& port, RtWindowSetup setup);
    ~RtWindowControl();
    RtWindowControl(const RtWindowControl&) = delete;
    RtWindowControl& operator=(const RtWindowControl&) = delete;

    [[nodiscard]] RtDocument& document() const { return *document_; }
    [[nodiscard]] RtControl& control() const;
    [[nodiscard]] gfx::Port& port() const { return *port_; }
    /// Moves the control to another port, on which it must then be drawn.
    void setPort(gfx::Port& port);

    RtNotifyProc notify;
    /// Shows the mouse pointer that suits the place it is over.
    std::function<void(RtCursor)> setCursor;
    /// Asks the window to draw the control again when it has time.
    std::function<void(const RtRect&)> invalidate;
    /// Not owned; used as far as the style flags say.
    RtScrollBar* verticalBar = nullptr;
    RtScrollBar* horizontalBar = nullptr;

private:
    gfx::Port* port_;
    RtDocumentPtr document_;
};

/// All that are alive, oldest first.
[[nodiscard]] std::span<RtWindowControl* const> rtWindowControls();

/// The one control of the process that takes the keys, or null.
[[nodiscard]] RtWindowControl* rtGetFocus();
void rtSetFocus(RtWindowControl* window);

} // namespace quillet
