#pragma once

#include "richtext/document/Types.h"

#include <optional>

namespace quillet {

/// The sorted, disjoint ranges that an operation on `range` (by default the selection) works on; none when there is
/// nothing to do. With `paragraphs` they are widened to whole paragraphs and there is always one. With `trim` a range
/// selected by words loses its trailing blanks.
[[nodiscard]] RtRangeList rtGetRangeList(RtDocument& doc, std::optional<RtRange> range, bool paragraphs = false,
                                         bool trim = false);

void rtExtendToParagraphs(RtDocument& doc, RtRangeList& ranges);

/// The blanks just before `end`, not counting the character at `begin`.
[[nodiscard]] RtOffset rtTrailingBlanks(RtDocument& doc, RtOffset end, RtOffset begin);

/// Puts the ends of each range and the ranges in order, and cuts off or drops what overlaps an earlier range.
void rtSortRanges(RtRangeList& ranges);

} // namespace quillet
