#pragma once

#include "richtext/document/Types.h"

namespace quillet {

struct RtDevice;

/// Draws the lines from the one that holds `offset` into `rect`, as many as fit whole (and at least one), on
/// `device` or the document's own. Answers where the next page starts, or 0 when the text ended on this one.
RtOffset rtDrawTextPage(RtDocument& doc, RtDevice* device, RtOffset offset, const RtRect& rect, RtDrawMode drawMode);

/// Where the room of the offset's line begins: below the previous line of its area, or at the top of the area.
[[nodiscard]] std::int32_t rtGetLineSlotTop(RtDocument& doc, RtOffset offset);

/// Stores the layout value of the document's device; a new value invalidates every line. True when it changed.
bool rtSetDeviceLayoutValue(RtDocument& doc, std::int32_t value);

} // namespace quillet
