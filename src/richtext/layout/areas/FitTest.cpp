#include "richtext/layout/areas/FitTest.h"

#include "richtext/document/Document.h"
#include "richtext/layout/areas/PageAreas.h"
#include "richtext/table/TableLayout.h"

#include <algorithm>

namespace quillet {

namespace {

bool isForcedToBreak(const RtDocument& doc, const RtLayoutState& state, const RtLineRecord& firstPiece) {
    return std::ranges::binary_search(doc.forcedBreaks, state.block->begin + firstPiece.offset);
}

/// Whether what stands between `top` and `bottom` has to move on. What has a page's area to itself never does.
bool overflows(const RtDocument& doc, const RtLayoutState& state, const RtLineRecord& firstPiece, std::int32_t top,
               std::int32_t bottom) {
    if (doc.format.has(RtFormatFlag::NoAreaAdvance) || (state.paginating && rtAtAreaTop(state, top))) return false;
    return bottom > state.area.rect.bottom || isForcedToBreak(doc, state, firstPiece);
}

/// A row is judged at its last line and moves on as a whole: all its lines then count as the one to be built again.
bool rowFits(RtDocument& doc, RtLayoutState& state) {
    if (!(state.previousFlags & RtPiece::ParagraphEnd)) return true;
    const std::int32_t rowPieces = state.record - state.table.firstPiece;
    const auto row = std::span(state.block->lines).subspan(state.table.firstPiece, rowPieces);
    if (!overflows(doc, state, row.front(), state.table.row.top, rtUnionPieces(row).bottom)) return true;

    rtLayoutTableCell(doc, RtTableStep::EndRow, state);
    rtAdvanceArea(doc, state);
    state.linePieces = rowPieces;
    state.earlierFlags = RtPiece::LineEnd | RtPiece::ParagraphEnd;
    return false;
}

/// The line may reach into the areas below its own, as long as it is no wider than they are.
bool fitsContiguousAreas(RtDocument& doc, RtLayoutState& state) {
    const RtRect built = state.available;
    rtFindFittingArea(doc, state, state.line.height());
    return state.available.top == built.top && state.available.left <= built.left &&
           state.available.right >= built.right;
}

} // namespace

bool rtLineFitsArea(RtDocument& doc, RtLayoutState& state) {
    if (state.tableMode) rtFinishTableRowLine(doc, state);
    if (doc.currentSubref || !doc.format.has(RtFormatFlag::FixedPages)) return true;
    if (state.tableMode) return rowFits(doc, state);

    const RtLineRecord& first = state.pieces().front();
    if (state.contiguousAreas && !isForcedToBreak(doc, state, first)) return fitsContiguousAreas(doc, state);
    return !overflows(doc, state, first, state.line.top, state.line.bottom) || !rtAdvanceArea(doc, state);
}

} // namespace quillet
