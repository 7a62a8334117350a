#pragma once

#include "richtext/document/Types.h"
#include "util/ShortArray.h"

#include <cstdint>
#include <span>
#include <vector>

namespace quillet {

struct RtLayoutState;
struct RtLineRecord;
struct RtParInfo;
struct RtSelectPoint;
struct RtTextBlock;

inline constexpr std::int32_t kRtRightToLeft = -1;
inline constexpr std::int32_t kRtLeftToRight = 1;

/// The level at which each piece of the line built last reads: the bidirectional algorithm's over the paragraph
/// where it holds text written right to left, else 1 for a piece whose style runs right to left and, for one that
/// does not, 0, or 2 in a paragraph that reads right to left.
/// Lines hold a few pieces, so their levels are kept without the heap.
using RtPieceLevels = ShortArray<std::uint8_t, 32>;
[[nodiscard]] RtPieceLevels rtPieceLevels(const RtLayoutState& state, bool paragraphRightToLeft);

/// Lays the pieces of a line out in the order in which they show, `line[i]` at `levels[i]`: from the highest level
/// down to the lowest odd one, every maximal run of pieces at that level or higher is turned around, within the room
/// it takes. For a line that `rtMirrorLinePieces` mirrors afterwards, the mirror is the last turn.
void rtOrderLinePieces(std::span<RtLineRecord> line, std::span<const std::uint8_t> levels, bool mirroredAfter);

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
