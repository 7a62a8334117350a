/*
 * Keeps the page, visible and exclusion areas in step with the root text laid out in them. A
 * change of area is recorded in the device's change bits, and then the cheapest sufficient
 * follow-up is chosen: keep the lines, move them, or invalidate the text. `doc.bounds` takes its
 * top and sides from the page area, while its bottom comes from the blocks. Work on the blocks is
 * done inside a scope for the root text, because a sub-document may be the current one.
 */
#include "richtext/document/Areas.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/layout/KeptLines.h"
#include "richtext/layout/areas/WrapObject.h"
#include "richtext/subdoc/SubrefStack.h"

namespace quillet {
namespace {

// The scope has to be open before `textSize` is read, so that the range is that of the root text.
void invalidateRootText(RtDocument& doc) {
    const RtTextScope root{doc};
    rtInvalidateText(doc, 0, doc.textSize);
}

/// After a change of width that leaves every line as it is: only what the page area's own bottom says is redone.
void keepRootLines(RtDocument& doc) {
    const RtTextScope root{doc};
    rtInvalidateSelectionPoints(doc);
    rtComputeTextBottom(doc, false);
}

void setVisibleArea(RtDocument& doc, const RtShape& shape) {
    doc.visibleArea = shape;
    doc.visibleOrigin = shape.bounds.topLeft();
    doc.device.changeBits |= RtChange::VisibleArea;
}

// The block keeps its last line as a separate copy, so that must move along with the records in
// `lines`. Blocks not laid out yet are only marked, since their lines have to be made anew anyway.
void moveBlock(RtTextBlock& block, RtPoint distance) {
    block.placement = 0;
    block.bounds = block.bounds.translated(distance);
    block.lastLine.rect = block.lastLine.rect.translated(distance);
    if (block.has(RtBlockFlag::NoLines)) return;
    if (!block.has(RtBlockFlag::LaidOut)) {
        block.flags |= RtBlockFlag::LinesInvalid;
        return;
    }
    for (RtLineRecord& piece : block.lines)
        if (!piece.isTerminator()) piece.rect = piece.rect.translated(distance);
    // Its sub-documents have their own lines, which are put at their anchors when the block is next placed.
    if (!block.subrefs.empty()) block.flags |= RtBlockFlag::PositionInvalid;
}

void moveText(RtDocument& doc, RtPoint distance) {
    const RtTextScope root{doc};
    for (RtTextBlock& block : doc.textBlocks) moveBlock(block, distance);
    doc.textTop += distance.y;
    doc.lastBlockBottom += distance.y;
    rtInvalidateSelectionPoints(doc);
}

} // namespace

void rtSetAreaShapes(RtDocument& doc, const RtShape* visible, const RtShape* page, const RtShape* exclusion) {
    if (visible) setVisibleArea(doc, *visible);
    if (page) {
        doc.pageArea = *page;
        doc.device.changeBits |= RtChange::PageArea;
    }
    if (exclusion) {
        doc.exclusionArea = *exclusion;
        doc.device.changeBits |= RtChange::ExclusionArea;
    }
    // A new visible area alone does not affect where lines break, so the text stays valid.
    if (!page && !exclusion) return;
    rtCopyPageBounds(doc);
    invalidateRootText(doc);
    ++doc.changeCount;
    if (page) rtPlaceWrapObjects(doc);
}

RtAreaBounds rtGetAreaBounds(const RtDocument& doc) {
    return {doc.pageArea.bounds, doc.visibleArea.bounds};
}

void rtSetAreaRects(RtDocument& doc, const std::optional<RtRect>& page, const std::optional<RtRect>& visible) {
    if (visible && doc.visibleArea != rtNewRectShape(*visible)) setVisibleArea(doc, rtNewRectShape(*visible));
    if (page) {
        const RtRect old = doc.pageArea.bounds;
        if (*page != old) doc.device.changeBits |= RtChange::PageArea;
        const bool paged = doc.format.has(RtFormatFlag::FixedPages);
        // With fixed pages a new height counts as well as a new width, and so does an area of
        // several parts, which becomes one rectangle here.
        if (page->width() != old.width() || (paged && page->height() != old.height()) ||
            doc.pageArea.parts.size() > 1) {
            // Line rectangles are absolute, so lines can only be kept when the corner stays. This
            // is settled before the page area is overwritten.
            const bool linesHold = page->topLeft() == old.topLeft() && rtLinesHoldAtWidth(doc, page->width());
            rtSetShapeRect(doc.pageArea, *page);
            if (linesHold)
                keepRootLines(doc);
            else
                invalidateRootText(doc);
        } else {
            // The new size is set at the old corner first, because `rtOffsetAreas` moves the area
            // itself. From (0, 0, 500, 700) to (20, 10, 520, 900), the area becomes (0, 0, 500,
            // 890) and is then moved by 20 and 10. Without a move that call returns at once and
            // the lines stay as they are.
            rtSetShapeRect(doc.pageArea, RtRect::at(old.topLeft(), page->size()));
            rtOffsetAreas(doc, page->left - old.left, page->top - old.top, {.page = true});
        }
    }
    rtCopyPageBounds(doc);
    ++doc.changeCount;
}

void rtOffsetAreas(RtDocument& doc, std::int32_t dh, std::int32_t dv, RtAreaChoice areas) {
    if (dh == 0 && dv == 0) return;
    const auto move = [&](RtShape& shape, std::uint32_t changeBit) {
        rtOffsetShape(shape, dh, dv);
        doc.device.changeBits |= changeBit;
    };
    if (areas.page) {
        move(doc.pageArea, RtChange::PageArea);
        // The bottom is moved by hand, as `rtCopyPageBounds` leaves it alone.
        doc.bounds.bottom += dv;
    }
    if (areas.visible) {
        move(doc.visibleArea, RtChange::VisibleArea);
        doc.visibleOrigin = doc.visibleArea.bounds.topLeft();
    }
    if (areas.exclusion) move(doc.exclusionArea, RtChange::ExclusionArea);
    rtCopyPageBounds(doc);

    // Lines that flow round an exclusion which does not move with the page may break elsewhere, so
    // they cannot simply be shifted.
    const bool exclusionsStay = !areas.exclusion && !rtShapeIsEmpty(doc.exclusionArea);
    if (areas.page && !exclusionsStay)
        moveText(doc, {dh, dv});
    else
        invalidateRootText(doc);
}

void rtCopyPageBounds(RtDocument& doc) {
    const RtRect& page = doc.pageArea.bounds;
    doc.bounds = {page.left, page.top, page.right, doc.bounds.bottom};
    if (!doc.has(RtAttr::ReadOnly)) doc.attributes |= RtAttr::ViewTouched;
}

void rtComputeTextBottom(RtDocument& doc, bool layOutLast) {
    const RtTextScope root{doc};
    const RtTextBlock& last =
        rtFindTextBlock(doc, doc.textSize, layOutLast ? RtBlockNeed::Lines : RtBlockNeed::Nothing);
    doc.textTop = doc.textBlocks.front().bounds.top;
    doc.bounds.bottom = doc.lastBlockBottom = last.bounds.bottom;
    // With several parts the last block need not be the lowest, so the bottom is sought among all
    // blocks. `lastBlockBottom` still belongs to the last one.
    if (doc.pageArea.parts.size() > 1) {
        for (const RtTextBlock& block : doc.textBlocks)
            doc.bounds.bottom = std::max(doc.bounds.bottom, block.bounds.bottom);
    }

    if (!doc.format.has(RtFormatFlag::FixedPages)) {
        RtRect& part = doc.pageArea.parts.back();
        // The part stays at least one unit high: with its top at 600 and the text ending at 580,
        // it ends at 601.
        part.bottom = std::max(last.bounds.bottom, part.top + 1);
        rtRecalcShapeBounds(doc.pageArea);
    }
    if (doc.has(RtAttr::BoundsCoverExclusions))
        doc.bounds.bottom = std::max(doc.bounds.bottom, doc.exclusionArea.bounds.bottom);
}

// Zero is neither replaced nor put in. Both values are cast to the type of each field before they
// are compared or stored, and the root text is invalidated even when nothing matched.
void rtReplaceRefValue(RtDocument& doc, std::int32_t oldValue, std::int32_t newValue, bool inPageAreas) {
    if (oldValue == newValue || oldValue == 0 || newValue == 0) return;
    const auto replace = [&]<class Value>(Value& value) {
        if (value == static_cast<Value>(oldValue)) value = static_cast<Value>(newValue);
    };
    for (RtExclusionRef& exclusion : doc.exclusionRefs) replace(exclusion.value);
    if (inPageAreas) std::ranges::for_each(doc.pageAreaRefs, replace);
    for (RtStyleInfo& style : doc.styles) replace(style.refValue);
    for (RtParInfo& paragraph : doc.paragraphs) replace(paragraph.refValue);
    invalidateRootText(doc);
    rtCopyPageBounds(doc);
}

} // namespace quillet
