#pragma once

#include "richtext/format/FontInfo.h"
#include "richtext/format/ParInfo.h"
#include "richtext/format/StyleInfo.h"

#include <optional>

/// From offsets and indexes to the records of a document. An index outside its list reads as record 0. A reference
/// that is answered stays good until a record is added to that list.
namespace quillet {

/// The position of the run that holds `offset`. Never the sentinel's.
[[nodiscard]] std::int32_t rtFindRunIndex(const RtRunList& runs, RtOffset offset);
[[nodiscard]] RtRun& rtFindRun(RtRunList& runs, RtOffset offset);

[[nodiscard]] RtRun& rtGetStyleRun(RtDocument& doc, RtOffset offset);
[[nodiscard]] RtRun& rtGetParRun(RtDocument& doc, RtOffset offset);

[[nodiscard]] RtStyleInfo& rtGetStyleRecord(RtDocument& doc, std::int32_t index);
[[nodiscard]] RtParInfo& rtGetParRecord(RtDocument& doc, std::int32_t index);
[[nodiscard]] RtFontInfo& rtGetFontRecord(RtDocument& doc, std::int32_t index);

[[nodiscard]] RtStyleInfo& rtGetStyleAtOffset(RtDocument& doc, RtOffset offset);
[[nodiscard]] RtParInfo& rtGetParInfoAtOffset(RtDocument& doc, RtOffset offset);

/// The flags of the style at `offset` (or `kRtSelection`); `run`, when given, receives the extent of its run.
[[nodiscard]] std::uint32_t rtGetStyleFlagsAt(RtDocument& doc, RtOffset offset, RtRange* run = nullptr);

/// The first style record with this sheet number. Nothing has the number 0.
[[nodiscard]] std::optional<RtRecordIndex> rtFindStyleIndexByID(RtDocument& doc, std::int32_t sheetNumber);
[[nodiscard]] RtStyleInfo* rtFindStyleByID(RtDocument& doc, std::int32_t sheetNumber);

} // namespace quillet
