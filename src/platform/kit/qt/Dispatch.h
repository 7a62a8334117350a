#pragma once

#include "platform/kit/Message.h"

class QDropEvent;
class QWidget;

/// What the kit's own files need of the event loop and of drag and drop.
namespace quillet::kit {

class User;

/// Held while program code runs or waits in a modal loop; closed windows are deleted, and documents opened,
/// only when none is held.
class HandlerScope {
public:
    HandlerScope();
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
};

/// Held while Qt paints, when no window may open and no event be handled.
class PaintScope {
public:
    PaintScope();
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
};

/// Whether something that was posted or put off could run now.
[[nodiscard]] bool hasWaitingWork();

/// True when the event hook has consumed the message.
bool offerToEventHook(Message& message);
void setCurrentModifiers(Modifiers modifiers);

void showBusyCursor();
void hideBusyCursor();

/// The person at the screen: real alerts and choosers.
User& desktopUser();
/// Installs the program's style, palette and font.
void installLook();

void beginDrag(Drag drag);
/// A drag from another program enters, moves over, leaves or is dropped on `window`.
void handleOutsideDrag(QWidget& window, QDropEvent& event);
void endOutsideDrag();
/// Called when a widget is deleted, in case a drag involves it.
void forgetInDrags(const Widget& widget);

} // namespace quillet::kit
