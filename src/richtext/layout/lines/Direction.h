#pragma once

#include "richtext/document/Types.h"

#include <span>

namespace quillet {

struct RtLineRecord;
struct RtParInfo;
struct RtSelectPoint;
struct RtTextBlock;

inline constexpr std::int32_t kRtRightToLeft = -1;
inline constexpr std::int32_t kRtLeftToRight = 1;

/// Lays every run of right-to-left pieces of a line out in reverse order, within the room the run takes.
void rtOrderRightToLeftRuns(std::span<RtLineRecord> line);

/// Mirrors `rect` horizontally within `bounds`.
void rtMirrorRect(const RtRect& bounds, RtRect& rect);

/// Moves each run of same-direction pieces to its mirror position within `bounds`. Doing it twice undoes it.
void rtMirrorLinePieces(const RtRect& bounds, std::span<RtLineRecord> line);

/// Follows the system's text direction; when it changed, the lines are mirrored on their next use.
bool rtUpdateDirection(RtDocument& doc);

/// The paragraph's own direction, or the document's when it has none.
[[nodiscard]] std::int32_t rtParagraphDirection(const RtDocument& doc, const RtParInfo& paragraph);

/// Where runs of different direction meet, gives the point its two horizontal positions (`hpos`, `hposWanted`).
void rtSetCaretForDirection(RtDocument& doc, const RtTextBlock& block, RtSelectPoint& point);

} // namespace quillet
