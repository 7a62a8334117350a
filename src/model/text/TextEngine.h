#pragma once

#include "richtext/control/Notifications.h"

/// Joins the rich-text engine to the program.
namespace quillet {

class MFormattedText;

/// Hears the notifications of every text that is not in a window: tells the owner of changes, and measures and draws
/// equations, graphics and plots, without the editor's guides. Always answers 0.
std::int32_t embedEventHandler(RtDocument& doc, const RtNotification& notification);

/// Starts the engine and the event hooks and adds the older picture formats, once however often it is called. Needs no
/// window. False when it failed.
[[nodiscard]] bool RichTextInit(RtNotifyProc notify = embedEventHandler);
/// All documents must be gone.
void RichTextShutdown();

/// Lets the focused text see keys and the mouse before the kit does, and blinks its caret.
void installTextEventHooks();

/// For a window that takes the keyboard while a text keeps the engine's focus.
void suspendTextEventRouting();
void resumeTextEventRouting();
[[nodiscard]] bool isTextEventRoutingOn();
/// While a window is being redrawn.
void setCaretBlinkSuppressed(bool suppressed);

/// Whether an insertion lays its whole style run out again.
void setEngineRelayoutOption(bool on);

/// What the document's control names as its owner: a stored text or a widget. Not owned.
[[nodiscard]] RtOwner* getDocumentOwner(const RtDocument& doc);
void setDocumentOwner(RtDocument& doc, RtOwner* owner);
/// The text whose file holds the document's graphics and plots; a widget names it by answering `WhoOwns`.
[[nodiscard]] MFormattedText* getDocumentText(RtDocument& doc);

} // namespace quillet
