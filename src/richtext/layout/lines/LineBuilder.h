#pragma once

#include "richtext/layout/LayoutState.h"

namespace quillet {

/// The default line-building procedure of a paragraph format: builds the line that starts at the open record,
/// inside `state.available` and around the exclusions, and has the document's line-adjust hook align it. The line
/// takes at least one character when any remain.
void rtBuildParagraphLine(RtDocument& doc, RtLayoutState& state);

/// Forgets the pieces of the current line, so that it can be built again.
void rtDiscardLine(RtLayoutState& state);

/// Makes `piece` the next piece of the current line and opens a record after it at `nextOffset`.
void rtNewPiece(RtLayoutState& state, const RtLineRecord& piece, RtOffset nextOffset);

/// Moves the edges of `rect` in by the indents of the walker's paragraph; `firstLine` adds the first-line indent.
void rtApplyIndents(const RtDocument& doc, const RtLayoutState& state, RtRect& rect, bool firstLine);

/// One line of a block.
struct RtLineSpan {
    std::int32_t firstPiece = 0;
    std::int32_t pieceCount = 0;
    RtRange range{}; ///< text offsets of the line's start and of the next line's start
};

/// The line that holds the block's piece number `piece`.
[[nodiscard]] RtLineSpan rtGetLineSpan(const RtTextBlock& block, std::int32_t piece);

/// The last piece that starts at or before `blockOffset`; never the terminator.
[[nodiscard]] std::int32_t rtFindPiece(const RtTextBlock& block, RtOffset blockOffset);

/// The greatest descent plus leading of the styles on the line that holds the piece.
[[nodiscard]] std::int32_t rtGetLineDescent(RtDocument& doc, const RtTextBlock& block, std::int32_t piece);

} // namespace quillet
