#pragma once

#include "richtext/control/Control.h"

#include <cstdint>
#include <optional>

/// The settings of a control, and what concerns its document as a whole.
namespace quillet::rtmsg {

void setOptions(RtDocument& doc, std::uint32_t options, bool draw = false);
void setNotifyFlags(RtDocument& doc, std::uint32_t flags);
void setSettings(RtDocument& doc, const RtControlSettings& settings, bool draw = false);

/// The `RtPointClass` bits of a window point, and `kRtOverObject`.
[[nodiscard]] unsigned hitTest(RtDocument& doc, RtPoint point);
/// Draws the text, or the part of it in `area`, on a surface that no longer shows the caret.
void display(RtDocument& doc, RtDrawMode drawMode, std::optional<RtRect> area = {});

/// Brings the layout up to date as far as the end of the current text, and reports a change of height. The selection
/// stays where it is.
void layOutToEnd(RtDocument& doc);
/// Updates the scroll bars and reports a change of height.
void refreshView(RtDocument& doc, bool scrollIntoView = false);
/// Tells the program that the text was changed behind the control's back.
void textChanged(RtDocument& doc, bool reportHeight = false);

/// The control's owner, unless the program answers `RtNotice::WhoOwns` with another.
[[nodiscard]] RtOwner* owner(RtDocument& doc);
void setOwner(RtDocument& doc, RtOwner* owner);
/// Offers the click on a link to the program; true when it took it.
bool linkClicked(RtDocument& doc, std::int32_t linkID);

} // namespace quillet::rtmsg
