/*
 * Puts the pieces of a line into the order in which they show and finds the caret's places where
 * directions meet. Pieces stay in text order in the array and only their rectangles move.
 * `rtPieceLevels` supplies the levels, `rtOrderLinePieces` turns runs by them, and for a line that
 * is to be mirrored, `rtMirrorLinePieces` completes the order afterwards. A change of the
 * document's direction only marks blocks and drops remembered positions.
 */
#include "richtext/layout/lines/Direction.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/document/Geometry.h"
#include "richtext/format/Lookup.h"
#include "richtext/layout/LayoutState.h"
#include "richtext/layout/lines/LineBuilder.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace quillet {

namespace {

/// What a piece outside every run that is turned around answers.
constexpr int kNoRun = -1;

bool runsRightToLeft(const RtLineRecord& piece) {
    return piece.has(RtPiece::RightToLeft);
}

/// The pieces around `line[index]` that run the same way.
template <class Piece>
std::span<Piece> runAround(std::span<Piece> line, std::size_t index) {
    const bool direction = runsRightToLeft(line[index]);
    std::size_t begin = index;
    std::size_t end = index + 1;
    while (begin > 0 && runsRightToLeft(line[begin - 1]) == direction) --begin;
    while (end < line.size() && runsRightToLeft(line[end]) == direction) ++end;
    return line.subspan(begin, end - begin);
}

template <class Visit>
void forEachRun(std::span<RtLineRecord> line, Visit visit) {
    // Each run holds at least the first piece, so the rest shrinks on every pass and the loop
    // ends.
    while (!line.empty()) {
        const auto run = runAround(line, 0);
        visit(run);
        line = line.subspan(run.size());
    }
}

// Looks at both ends because a turned run has its first piece on the right. The run must not be
// empty, and its height is that of the first piece.
RtRect rtRunExtent(std::span<const RtLineRecord> run) {
    RtRect extent = run.front().rect;
    extent.left = std::min(extent.left, run.back().rect.left);
    extent.right = std::max(extent.right, run.back().rect.right);
    return extent;
}

std::int32_t rtMirrorX(const RtRect& bounds, std::int32_t x) {
    return bounds.left + bounds.right - x;
}

} // namespace

RtPieceLevels rtPieceLevels(const RtLayoutState& state, bool paragraphRightToLeft) {
    const RtParagraphDirections& directions = state.directions;
    const std::uint8_t ownLevel = paragraphRightToLeft ? 2 : 0;
    RtPieceLevels levels;
    for (const RtLineRecord& piece : state.pieces()) {
        // A piece ahead of `begin` would wrap to a huge index here, so `at` is used only once
        // `found` has checked the order, the size and that the levels belong to this block. With
        // `begin` 10, a piece at offset 14 reads `levels[4]`.
        const auto at = static_cast<std::size_t>(RtOffset{piece.offset} - directions.begin);
        const bool found =
            directions.block == state.block && piece.offset >= directions.begin && at < directions.levels.size();
        levels.push_back(found ? directions.levels[at] : runsRightToLeft(piece) ? 1 : ownLevel);
    }
    return levels;
}

void rtOrderLinePieces(std::span<RtLineRecord> line, std::span<const std::uint8_t> levels, bool mirroredAfter) {
    if (line.empty() || levels.size() != line.size()) return;
    const int highest = *std::ranges::max_element(levels);
    if (highest == 0 && !mirroredAfter) return; // a line of left-to-right text only, as nearly all are
    // The pieces from left to right; a turn lays those it turns out one after another from where the first stood.
    std::vector<std::size_t> shown(line.size());
    std::iota(shown.begin(), shown.end(), std::size_t{0});
    const auto turnRuns = [&](auto runOf) {
        for (auto first = shown.begin(); first != shown.end();) {
            const int run = runOf(*first);
            auto last = std::find_if(first, shown.end(), [&](std::size_t i) { return runOf(i) != run; });
            if (run != kNoRun) {
                // Read before the reversal, while `first` is still the leftmost piece. Levels 0,
                // 1, 1 with widths 10, 20, 30 start at 0, 10 and 30; the turn puts the third piece
                // at 10 to 40 and the second at 40 to 60.
                std::int32_t x = line[*first].rect.left;
                std::reverse(first, last);
                for (auto each = first; each != last; ++each) {
                    rtOffsetRect(line[*each].rect, x - line[*each].rect.left, 0);
                    x = line[*each].rect.right;
                }
            }
            first = last;
        }
    };
    // A mirrored line skips the turn at level 1, since the mirror takes its place.
    const int lowest = mirroredAfter ? 2 : 1;
    for (int level = highest; level >= lowest; --level)
        turnRuns([&](std::size_t i) { return levels[i] >= level ? 0 : kNoRun; });
    // The mirror turns the line around but keeps each run of one direction as it stands, so those are turned first.
    if (mirroredAfter) turnRuns([&](std::size_t i) { return levels[i] % 2; });
}

// The mirror image of the right edge becomes the new left edge: within 0 to 100, a rectangle from
// 10 to 30 moves to 70 to 90 and keeps its width.
void rtMirrorRect(const RtRect& bounds, RtRect& rect) {
    rtOffsetRect(rect, rtMirrorX(bounds, rect.right) - rect.left, 0);
}

void rtMirrorLinePieces(const RtRect& bounds, std::span<RtLineRecord> line) {
    forEachRun(line, [&](std::span<RtLineRecord> run) {
        // Taken before any piece moves, so the whole run shifts by one distance and keeps its
        // inner order.
        const RtRect extent = rtRunExtent(run);
        for (RtLineRecord& piece : run) rtOffsetRect(piece.rect, rtMirrorX(bounds, extent.right) - extent.left, 0);
    });
}

bool rtUpdateDirection(RtDocument& doc) {
    const std::int32_t direction = doc.globals.systemDirection;
    // Only a switch to or from right-to-left counts; other differences between the two values
    // leave the document as it is.
    if ((doc.direction == kRtRightToLeft) == (direction == kRtRightToLeft)) return false;
    doc.direction = direction;
    for (RtTextBlock& block : doc.textBlocks) block.flags |= RtBlockFlag::BoundsStale;
    rtInvalidateSelectionPoints(doc);
    doc.caretMemo = {};
    return true;
}

std::int32_t rtParagraphDirection(const RtDocument& doc, const RtParInfo& paragraph) {
    return paragraph.direction != 0 ? paragraph.direction : doc.direction;
}

void rtSetCaretForDirection(RtDocument& doc, const RtTextBlock& block, RtSelectPoint& point) {
    point.hposWanted = point.hpos;
    // The record after the piece is needed because its offset tells where the piece ends.
    if (doc.textSize == 0 || !block.lines.hasIndex(point.line + 1)) return;
    const RtLineSpan span = rtGetLineSpan(block, point.line);
    const auto line = std::span(block.lines).subspan(span.firstPiece, span.pieceCount);
    const auto index = static_cast<std::size_t>(point.line - span.firstPiece);
    const RtLineRecord& piece = line[index];
    const bool atStart = point.offset == block.begin + piece.offset;
    const bool atEnd = !atStart && point.offset == block.begin + block.lines[point.line + 1].offset;
    if (!atStart && !atEnd) return;

    const bool paragraphRightToLeft =
        rtParagraphDirection(doc, rtGetParInfoAtOffset(doc, point.offset)) == kRtRightToLeft;
    // At the edge of a line there is no neighbour, and the paragraph's direction stands in for it.
    const bool hasNeighbour = atStart ? index > 0 : index + 1 < line.size();
    const std::size_t neighbour = atStart ? index - 1 : index + 1;
    if ((hasNeighbour ? runsRightToLeft(line[neighbour]) : paragraphRightToLeft) == runsRightToLeft(piece)) return;

    // Both positions are relative to the left of the point's own piece. In a left-to-right
    // paragraph, a single right-to-left piece from 100 to 160 gets `hpos` 0 at its start and 60 at
    // its end, where the surrounding text meets it.
    if (runsRightToLeft(piece) != paragraphRightToLeft) {
        const RtRect own = rtRunExtent(runAround(line, index));
        point.hpos = (atEnd != paragraphRightToLeft ? own.right : own.left) - piece.rect.left;
    } else {
        // A neighbour exists here: without one, the piece would match the paragraph and the
        // function would have returned. If left-to-right text starts at 160 after a right-to-left
        // run from 100 to 160, `hposWanted` becomes 100 - 160 = -60.
        const RtRect other = rtRunExtent(runAround(line, neighbour));
        point.hposWanted = (atStart != paragraphRightToLeft ? other.left : other.right) - piece.rect.left;
    }
}

} // namespace quillet
