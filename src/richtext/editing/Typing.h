#pragma once

#include "richtext/editing/Edit.h"

namespace quillet {

/// The side of `rtInsertText` for keys: holds them back, or inserts the plain ones and obeys the editing keys.
bool rtTypeText(RtDocument& doc, std::u16string_view keys, RtOffset offset, RtInsertMode mode, RtModifiers modifiers,
                RtDrawMode drawMode);

} // namespace quillet
