/*
 * Measures sub-documents and then places them, in two separate passes. Measuring works on the
 * entered sub-document and gives its item a width, ascent and descent; for a grid, the block is
 * measured again once its column widths have changed. Placing starts from a block whose lines are
 * already laid out: it matches anchors to pieces, enters each sub-document found, moves its lines
 * to the anchor and goes on into the sub-documents nested there. `BoxValid` carries the outcome to
 * the hit test, which ignores boxes without it.
 */
#include "richtext/subdoc/SubrefLayout.h"

#include "richtext/document/Document.h"
#include "richtext/document/Geometry.h"
#include "richtext/format/Lookup.h"
#include "richtext/layout/LayoutState.h"
#include "richtext/layout/Measure.h"
#include "richtext/layout/lines/LineHeight.h"
#include "richtext/selection/HitTest.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/table/Columns.h"
#include "richtext/table/TableLayout.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace quillet {
namespace {

// The last entry of `lines` is a closing one and no piece, so `lines` must not be empty here.
std::span<RtLineRecord> piecesOf(RtTextBlock& block) {
    return std::span(block.lines).first(block.lines.size() - 1);
}

/// How far the first table of the current text reaches from the left edge of its frame.
std::optional<std::int32_t> rtGetSubrefTableWidth(RtDocument& doc) {
    for (const RtRun& run : doc.parRuns) {
        if (run.offset >= doc.textSize) break; // the sentinel, and nothing after it
        const RtParInfo& format = rtGetParRecord(doc, run.index);
        if (format.isTable())
            return rtGetColumnRect(format, rtCountTableCells(format) - 1, rtGetParagraphRect(doc, format, -1, {}))
                .right;
    }
    return std::nullopt;
}

/// The extent of the entered sub-document's text. The columns of a table are laid out from the item's frame.
RtRect textExtent(RtDocument& doc) {
    RtRect extent = rtUnionPieces(piecesOf(doc.textBlocks.front()));
    for (RtTextBlock& block : std::span(doc.textBlocks).subspan(1))
        extent = rtUnionRectPoints(extent, rtUnionPieces(piecesOf(block)));
    // A table is as wide as its columns, whatever the text in its cells takes up; top and bottom
    // still come from the pieces.
    if (const auto tableWidth = rtGetSubrefTableWidth(doc)) {
        extent.left = doc.currentSubref->item().frame.left;
        extent.right = extent.left + *tableWidth;
    }
    return extent;
}

/// From the baseline (or the bottom) of the line with that number, from 1, to the bottom of the text.
std::int32_t depthBelowLine(RtDocument& doc, std::int32_t number, bool fromBaseline, const RtRect& text) {
    const RtLineRecord* chosen = nullptr;
    // Lines are counted across all blocks. Number 2 of three lines picks the second; 0 picks the
    // first, because nothing is chosen yet, and 5 picks the last.
    for (RtTextBlock& block : doc.textBlocks)
        for (const RtLineRecord& piece : piecesOf(block))
            if (piece.has(RtPiece::LineStart) && (--number >= 0 || !chosen)) chosen = &piece;
    // With the text's bottom at 50 and a line with bottom 30 and descent 4, the depth is 24 from
    // its baseline and 20 from its bottom.
    return chosen ? text.bottom - chosen->rect.bottom + (fromBaseline ? chosen->descent : 0) : 0;
}

// The height of `item.box` must be set before this is called, since centring halves it. The
// centring bits win over the line bits, and `value` is an amount for the former but a line number
// for the latter.
std::int32_t boxDescent(RtDocument& doc, const RtSubrefItem& item, const RtRect& text) {
    const auto value = static_cast<std::int32_t>(item.itemFlags & RtSubrefFlag::BaselineValue);
    const std::int32_t below = item.insetBottom + item.extra;
    const std::int32_t onLastLine = doc.textBlocks.back().lastLine.descent + below;
    if (item.has(RtSubrefFlag::Centered)) {
        const bool lowered = item.has(RtSubrefFlag::CenterLowered | RtSubrefFlag::Lowered);
        // A box 40 high with a last line descent of 4, a bottom inset of 2 and no extra gives 20 -
        // 3 + 2 = 19, and 24 when lowered by 5.
        return item.box.height() / 2 - onLastLine / 2 + item.insetBottom + (lowered ? value : 0);
    }
    if (item.has(RtSubrefFlag::OnLine))
        return depthBelowLine(doc, value, !item.has(RtSubrefFlag::BottomOfLine), text) + below;
    return onLastLine;
}

// Leaves `gridWidth` out, so that a grid column can become narrower again when its widest cell
// shrinks.
std::int32_t naturalWidth(const RtSubrefItem& item) {
    return item.width + item.roomLeft() + item.roomRight();
}

// The left side stays and the right one moves: a text 30 wide with 5 on both sides needs 40, but a
// `gridWidth` of 60 makes the box 60 wide.
void fitBoxWidth(RtSubrefItem& item) {
    item.box.right = item.box.left + std::max(naturalWidth(item), rtBoundedDistance(item.gridWidth));
}

/// Gives the cells of each column of a grid the width of the widest. True when any changed.
bool rtLayoutSubrefGrid(RtDocument& doc, const RtTextBlock& block) {
    struct Cell {
        RtSubrefItem& item;
        std::size_t column;
    };
    std::vector<Cell> cells;
    std::vector<std::int32_t> widths;
    std::size_t column = 0;
    std::int32_t entry = 0;
    for (const char16_t unit : block.text) {
        // A paragraph is a row, so its end starts again at the first column. Rows with cells 10
        // and 30 wide, then 20 and 5, give columns of 20 and 30.
        if (unit == doc.globals.paragraphEndChar) column = 0;
        if (unit != kRtSubrefChar || !block.subrefs.hasIndex(entry)) continue;
        if (column == widths.size()) widths.push_back(0);
        // A null entry uses up its anchor and its column, which keeps the cells after it in line.
        if (RtSubref* cell = block.subrefs[entry++].get()) {
            cells.push_back({cell->item(), column});
            widths[column] = std::max(widths[column], naturalWidth(cell->item()));
        }
        ++column;
    }

    bool changed = false;
    for (const Cell& cell : cells) {
        // Compared before the new width is stored; the result tells the caller whether the block
        // must be measured again.
        changed = changed || cell.item.gridWidth != widths[cell.column];
        cell.item.gridWidth = widths[cell.column];
        fitBoxWidth(cell.item);
    }
    return changed;
}

/// How far the entered sub-document's text must move down to stand where its anchor's `piece` is.
std::int32_t verticalShift(RtDocument& doc, const RtLineRecord& piece, const RtSubref* sibling, const RtRect& text) {
    const RtSubrefItem& item = doc.currentSubref->item();
    const std::int32_t ownDescent = doc.textBlocks.back().lastLine.descent;
    const std::int32_t baseline = piece.rect.bottom - piece.descent;
    // The shift that would bring the text's top level with the piece's top. As a lower limit
    // below, it keeps the text from rising above the piece.
    const std::int32_t toTop = piece.rect.top - text.top;

    // Without a baseline bit, the last line's baseline lands on the enclosing one, lowered by
    // `extra`: with a baseline at 100, a descent of 4, no extra and the text's bottom at 24, the
    // shift is 80.
    std::int32_t shift = item.has(RtSubrefFlag::Centered | RtSubrefFlag::OnLine)
                             ? std::max(baseline - item.ascent - text.top, toTop)
                             : baseline + item.extra + ownDescent - text.bottom;
    // Replaces the shift by baseline, even for a centred item, but only where no layout flag is
    // set.
    if (item.layoutFlags == 0 && item.bottomGap != 0) shift = piece.rect.bottom - item.bottomGap - text.bottom;
    if (sibling) {
        const RtSubrefItem& other = sibling->item();
        // A text 20 high centred on a sibling 40 high goes up by 10. Otherwise it rises by the
        // sibling's ascent and its own descent, so that its bottom meets the sibling's top.
        shift -= (item.layoutFlags & RtSubrefLayout::CenteredOnPrevious) != 0 ? (other.box.height() - text.height()) / 2
                                                                              : other.ascent + ownDescent;
        shift = std::max(shift, toTop);
    }
    // Applied after the limit, so `raise` can still lift the text above the piece.
    return shift - item.raise + item.lower;
}

/// How the item aligns its lines, where it does so whatever their paragraphs say.
std::optional<RtJustification> forcedJustification(const RtSubrefItem& item) {
    // Centring wins when both alignments are set.
    if (item.has(RtSubrefFlag::CenterLines)) return RtJustification::Center;
    if (item.has(RtSubrefFlag::RightAlignLines) || (item.layoutFlags & RtSubrefLayout::RightAlign) != 0)
        return RtJustification::Right;
    return std::nullopt;
}

/// Justifies the lines of a block of the entered sub-document in its frame. Table rows keep their columns.
void rtLayoutSubrefLines(RtDocument& doc, RtTextBlock& block) {
    const RtSubrefItem& item = doc.currentSubref->item();
    RtLayoutState state;
    state.block = &block;
    state.suppressExtras = true;
    // A paragraph format is large, so the item's alignment goes with the state instead of with a copy of it.
    state.justification = forcedJustification(item);

    for (std::span<RtLineRecord> rest = piecesOf(block); !rest.empty();) {
        // The search starts at the second piece because the first one begins this line; finding it
        // again would give an empty line and an endless loop.
        const auto next =
            std::find_if(rest.begin() + 1, rest.end(), [](const RtLineRecord& p) { return p.has(RtPiece::LineStart); });
        const std::span<RtLineRecord> line{rest.begin(), next};
        rest = rest.subspan(line.size());

        const RtParInfo& stored = rtGetParInfoAtOffset(doc, block.begin + line.front().offset);
        if (stored.isTable()) continue;
        // A copy for each line, so that nothing `adjustLine` does to it reaches the item or the
        // next line.
        RtRect frame = item.frame;
        doc.procs->adjustLine(doc, state, line, frame, stored);
    }
}

// The bounds and the last line are taken only after the lines have been justified, since that can
// move pieces as well.
void moveBlock(RtDocument& doc, RtTextBlock& block, RtPoint shift) {
    for (RtLineRecord& piece : block.lines) piece.rect = piece.rect.translated(shift);
    rtLayoutSubrefLines(doc, block);
    block.bounds = rtUnionPieces(piecesOf(block));
    block.lastLine = piecesOf(block).back();
}

RtPoint baselineStart(const RtSubref& subref, const RtLineRecord& piece) {
    const std::optional<RtSubrefSetting>& setting = subref.item().setting;
    if (!setting || !setting->origin || !subref.parent) return {piece.rect.left, piece.rect.bottom - piece.descent};
    // The enclosing box must already be in place, because its left side and baseline are the
    // starting point. `rtPlaceSubrefBox` sets a box before it goes on to the sub-documents inside.
    const RtSubrefItem& outer = subref.parent->item();
    return RtPoint{outer.box.left, outer.box.top + outer.ascent} + *setting->origin;
}

void rtPlaceSubrefBox(RtDocument& doc, RtSubref& subref, const RtTextBlock& parent, RtLineRecord piece) {
    RtSubrefItem& item = subref.item();
    const bool backwards =
        (item.layoutFlags & (RtSubrefLayout::AbovePrevious | RtSubrefLayout::CenteredOnPrevious)) != 0;
    const RtSubref* sibling =
        (item.layoutFlags & RtSubrefLayout::BySibling) != 0 ? rtGetSiblingSubref(parent, subref, backwards) : nullptr;

    // From here to the end of the function the document's blocks are those of `subref`, so the
    // sibling had to be looked up in the enclosing block before.
    const RtSubrefScope inside(doc, subref);
    const RtRect text = textExtent(doc);
    item.embedOffset = parent.begin + piece.offset;
    const RtPoint origin = baselineStart(subref, piece);
    const std::int32_t down =
        item.setting ? origin.y - item.setting->textAscent - text.top : verticalShift(doc, piece, sibling, text);
    const std::int32_t top = item.setting ? origin.y - item.ascent : text.top + down - item.insetTop;
    // The size is the one found by measuring; only the position changes here.
    item.box = RtRect::at({origin.x, top}, item.box.size());
    const RtRect& band = item.setting ? item.box : piece.rect;
    item.frame = {item.box.left + item.roomLeft(), band.top, item.box.right - item.roomRight(), band.bottom};
    // For a table `text.left` is the left side of the frame before this placing, so the shift is
    // the distance between the old frame and the new one.
    const RtPoint shift{item.frame.left - text.left, down};
    item.itemFlags |= RtSubrefFlag::BoxValid;

    // The pieces of a block have to be moved before its nested sub-documents are placed, as those
    // take their positions from them.
    for (RtTextBlock& block : doc.textBlocks) {
        moveBlock(doc, block, shift);
        rtPlaceBlockSubrefs(doc, block);
    }
}

} // namespace

void rtMeasureSubref(RtDocument& doc) {
    if (!doc.currentSubref) return;
    // Dropped first, or the width worked out below would still use the room from the last setting.
    doc.currentSubref->item().setting.reset();
    // The program is asked first; when it returns true, the engine's own measures are skipped. The
    // second call, with true, follows in both cases.
    if (!doc.procs->subrefLayout(doc, doc.textBlocks, false)) {
        RtSubrefItem& item = doc.currentSubref->item();
        const RtRect text = textExtent(doc);
        item.width = doc.textSize == 0 ? rtBoundedDistance(item.defaultExtent) : text.width();
        // The width is filled in by `fitBoxWidth`, and the height must stand before `boxDescent`
        // reads it. With a text 20 high, insets of 2 and 3 and a last line descent of 4, the box
        // is 25 high, with descent 7 and ascent 18.
        item.box = RtRect::at(text.topLeft(), {0, text.height() + item.insetTop + item.insetBottom});
        fitBoxWidth(item);
        item.descent = static_cast<std::int16_t>(rtBoundedDistance(boxDescent(doc, item, text)));
        item.ascent = static_cast<std::int16_t>(rtBoundedDistance(item.box.height() - item.descent));
    }
    doc.procs->subrefLayout(doc, doc.textBlocks, true);
}

RtMeasure rtLayoutGridLine(RtDocument& doc, RtTextBlock& block, const RtStyleWalker* atStart) {
    // Measuring lays the cells out, so only afterwards can the columns be worked out.
    RtMeasure measure = rtMeasureBlock(doc, block, atStart);
    const bool isGrid = doc.currentSubref && doc.currentSubref->item().has(RtSubrefFlag::Grid);
    if (!isGrid || !rtLayoutSubrefGrid(doc, block)) return measure;
    // The first measure was made with the old cell widths, so its slot is given up before
    // measuring again.
    rtFreeMeasureSlot(doc, block);
    return rtMeasureBlock(doc, block, atStart);
}

void rtPlaceBlockSubrefs(RtDocument& doc, RtTextBlock& block) {
    // Unique in the process, so that no block copied from another text or from before can bear the last mark.
    static std::uint64_t placements = 0;
    if (block.subrefs.empty()) return;
    // Only blocks of the root text are marked. Each placing takes a new number, so the mark of the
    // block placed before no longer matches `lastPlacement`.
    if (!doc.currentSubref) doc.lastPlacement = block.placement = ++placements;
    const std::span<const RtLineRecord> pieces = piecesOf(block);
    doc.procs->loadText(doc, block);
    rtForEachAnchor(block, [&](RtAnchor anchor) {
        const RtOffset offset = anchor.offset - block.begin;
        // Relies on pieces sorted by offset. With pieces at 0, 4 and 5, an anchor at 4 finds the
        // piece at 5, and the one before it is its own. An anchor without a piece starting at its
        // offset, or with a hidden one, loses `BoxValid`.
        const auto after =
            std::ranges::upper_bound(pieces, offset, {}, [](const RtLineRecord& p) -> RtOffset { return p.offset; });
        if (after != pieces.begin() && after[-1].offset == offset && !after[-1].has(RtPiece::Hidden))
            rtPlaceSubrefBox(doc, *anchor.subref, block, after[-1]);
        else
            rtClearFlag(anchor.subref->item().itemFlags, RtSubrefFlag::BoxValid);
    });
}

// Marks start at 1, so a `lastPlacement` of 0 means that nothing has been placed and must not
// match a block that holds 0 too.
bool rtBlockSubrefsPlaced(const RtDocument& doc, const RtTextBlock& block) {
    return !doc.currentSubref && doc.lastPlacement != 0 && block.placement == doc.lastPlacement &&
           !block.has(RtBlockFlag::Outdated | RtBlockFlag::NoLines | RtBlockFlag::BelowPage);
}

// Looks only at sub-documents anchored directly in the current text, not at those nested in them;
// the first one that contains the point wins.
RtSubref* rtFindSubrefAtPoint(RtDocument& doc, RtPoint point) {
    point = rtPointToDocument(doc, point);
    for (const RtTextBlock& block : doc.textBlocks) {
        for (const RtSubrefPtr& subref : block.subrefs) {
            if (!subref || !subref->item().has(RtSubrefFlag::BoxValid)) continue;
            const RtSubrefItem& item = subref->item();
            const RtRect inner{item.box.left + item.insetLeft, item.box.top + item.insetTop,
                               item.box.right - item.insetRight, item.box.bottom - item.insetBottom};
            if ((item.setting ? item.frame : inner).contains(point)) return subref.get();
        }
    }
    return nullptr;
}

} // namespace quillet
