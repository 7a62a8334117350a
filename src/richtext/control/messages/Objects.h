#pragma once

#include "richtext/control/EmbedRecord.h"
#include "richtext/document/TextState.h"
#include "richtext/document/Types.h"

#include <cstdint>
#include <optional>

namespace quillet {

/// The procedure of the objects in a controlled document: offers each call to the program as `RtNotice::ObjectCall`,
/// and hands what it declines to `rtDefaultEmbedProc`.
std::int32_t rtControlEmbedProc(RtDocument* doc, RtEmbed& embed, const RtEmbedCall& call);

} // namespace quillet

/// Embedded objects by their records, and hot spots. Objects count from 1; `embeds/Embeds.h` finds and sizes them.
namespace quillet::rtmsg {

/// Both make the object that the record describes, note it in the record and switch `RtNotice::ObjectCall` on.
void insertObject(RtDocument& doc, RtEmbedRecord& record, bool draw = false);
void applyObject(RtDocument& doc, RtEmbedRecord& record, RtOptionalRange range, bool draw = false);

[[nodiscard]] std::optional<RtEmbedRecord> nthObject(RtDocument& doc, std::int32_t n);
/// The object that all of the range, or of the selection, shows.
[[nodiscard]] std::optional<RtEmbedRecord> selectedObject(RtDocument& doc, RtOptionalRange range = {});

/// Both take over the record's height, descent, empty width, side insets and `refCon`.
bool setNthObject(RtDocument& doc, std::int32_t n, const RtEmbedRecord& record);
void updateObject(RtDocument& doc, const RtEmbedRecord& record, bool draw = false);
void deleteObject(RtDocument& doc, std::int32_t n);

/// Adds to the current text's `customData`, at 96 units to the inch: the record's kind and name, its `insetLeft` as
/// the top, its `insetTop` as the left, its height as the bottom and its width as the right edge.
void addHotSpot(RtDocument& doc, const RtEmbedRecord& record, bool draw = false);
/// A hot spot's stored rectangle in points.
[[nodiscard]] RtRect hotSpotRect(const RtCustomData& spot);

} // namespace quillet::rtmsg
