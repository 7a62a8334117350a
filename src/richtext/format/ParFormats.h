#pragma once

#include "richtext/format/ParInfo.h"

#include <functional>
#include <optional>

/// The formats of the paragraphs that a range touches. No range means the selection.
namespace quillet {

/// A format and the fields of it that hold for a whole range.
struct RtRangeParInfo {
    RtParInfo value; ///< of the first paragraph
    RtParMask mask;
    RtOffset begin = 0; ///< of the range, or the lowest offset of the selection
};

/// What an operation does about the rows of tables.
enum class RtTableRule : std::uint8_t {
    None,        ///< a row is a paragraph like any other
    TablesOnly,  ///< other paragraphs are left alone
    KeepColumns, ///< a change covers whole tables and spares their columns; a row reads as the cell at the offset
};

[[nodiscard]] RtRangeParInfo rtGetParInfo(RtDocument& doc, std::optional<RtRange> range = {},
                                          RtTableRule rule = RtTableRule::None);

/// The fields in which `format` agrees with some paragraph of the range.
[[nodiscard]] RtParMask rtCollectParInfo(RtDocument& doc, std::optional<RtRange> range, const RtParInfo& format,
                                         RtTableRule rule = RtTableRule::None);

/// Changes the masked fields of every paragraph and keeps the rest.
void rtSetParInfo(RtDocument& doc, std::optional<RtRange> range, const RtParInfo& format, const RtParMask& mask,
                  RtDrawMode drawMode = RtDrawMode::None);
void rtSetTableParInfo(RtDocument& doc, std::optional<RtRange> range, const RtParInfo& format, const RtParMask& mask,
                       RtTableRule rule, RtDrawMode drawMode = RtDrawMode::None);

/// Changes a copy of a paragraph's format.
using RtParEdit = std::function<void(RtParInfo&)>;
/// Gives every paragraph the format that `edit` makes of its own.
void rtApplyParInfo(RtDocument& doc, std::optional<RtRange> range, const RtParEdit& edit,
                    RtDrawMode drawMode = RtDrawMode::None);

/// The part of the page area, between its margins, that holds the line at `offset`, moved right by `tabOrigin`. A tab
/// origin of -1 asks for the first part, unmoved. In a sub-document it is that sub-document's box.
[[nodiscard]] RtRect rtGetLineAreaRect(RtDocument& doc, RtOffset offset, std::int32_t tabOrigin);

} // namespace quillet
