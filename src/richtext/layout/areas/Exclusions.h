#pragma once

#include "richtext/document/Document.h"

#include <optional>
#include <vector>

// Exclusions are the parts of a document's exclusion area, numbered from 1. Operations that are given a number
// which names none do nothing.
namespace quillet {

[[nodiscard]] int rtCountExclusions(const RtDocument& doc);

/// The rectangle of an exclusion; for the number 0, the bounds of them all.
[[nodiscard]] RtRect rtGetExclusionRect(const RtDocument& doc, int number, bool scrolled = false, bool scaled = false);

/// The exclusion under a window point, or 0.
[[nodiscard]] int rtExclusionAtPoint(const RtDocument& doc, RtPoint point, RtPoint inset = {});

/// Makes `rect` exclusion `after` + 1.
void rtInsertExclusion(RtDocument& doc, const RtRect& rect, int after, RtExclusionRef value, RtDrawMode drawMode);
void rtRemoveExclusion(RtDocument& doc, int number, RtDrawMode drawMode);
void rtSetExclusionRect(RtDocument& doc, const RtRect& rect, int number, RtDrawMode drawMode);
void rtExchangeExclusions(RtDocument& doc, int first, int second, RtDrawMode drawMode);

[[nodiscard]] RtExclusionRef rtGetExclusionValue(const RtDocument& doc, int number);
void rtSetExclusionValue(RtDocument& doc, int number, RtExclusionRef value);

/// Makes the exclusion follow the paragraph that holds `offset`; the number 0 only frees that paragraph of its
/// exclusion. Answers the paragraph's start.
RtOffset rtAnchorExclusion(RtDocument& doc, RtOffset offset, int number, RtDrawMode drawMode);
[[nodiscard]] std::optional<RtOffset> rtGetExclusionAnchor(const RtDocument& doc, int number);

/// How the exclusions cut a line.
struct RtLineCut {
    std::vector<RtRect> gaps;        ///< the excluded intervals, from left to right; empty when the line is free
    RtRect line{};                   ///< the line without the ends that are too narrow to use
    std::int32_t obstacleBottom = 0; ///< the smallest bottom of the parts that cut it
};

/// Exclusions anchored after `offset` have no place yet and are ignored; with `fullWidth` the others block the line
/// whatever their width. A sub-document has no exclusions.
[[nodiscard]] RtLineCut rtCutLineAroundExclusions(const RtDocument& doc, const RtRect& line, std::int32_t minimumWidth,
                                                  RtOffset offset, bool fullWidth = false);

/// Moves the exclusions anchored at `offset` so that they start at `top`.
void rtMoveAnchoredExclusions(RtDocument& doc, RtOffset offset, std::int32_t top);

} // namespace quillet
