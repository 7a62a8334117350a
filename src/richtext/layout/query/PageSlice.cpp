#include "richtext/layout/query/PageSlice.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/document/Geometry.h"
#include "richtext/drawing/Display.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/layout/areas/PageAreas.h"
#include "richtext/layout/lines/LineBuilder.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/layout/query/TextUnits.h"
#include "richtext/subdoc/SubrefStack.h"

#include <algorithm>
#include <utility>

namespace quillet {

namespace {

/// What goes on a page as a whole: a line, or a table row.
struct Band {
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    RtOffset end = 0;
};

/// A row that is higher than a page is taken line by line, so that none of it is lost.
Band bandAt(const RtTextBlock& block, RtOffset offset, std::int32_t pageHeight) {
    const RtLineSpan line = rtGetLineSpan(block, rtFindPiece(block, offset - block.begin));
    const RtLineRecord& first = block.lines[line.firstPiece];
    const Band single{first.rect.top, first.rect.bottom, std::max(line.range.end, offset + 1)};
    if (first.cellFlags == 0 || !first.has(RtPiece::ParagraphStart)) return single;

    Band row{first.rect.top - first.spaceAbove, first.rect.bottom};
    for (std::int32_t i = line.firstPiece; !block.lines[i].isTerminator(); ++i) {
        const RtLineRecord& piece = block.lines[i];
        row.bottom = std::max(row.bottom, piece.rect.bottom + piece.spaceBelow);
        row.end = block.begin + block.lines[i + 1].offset;
        if (piece.has(RtPiece::ParagraphEnd)) break;
    }
    return row.bottom - row.top <= pageHeight ? row : single;
}

RtOffset pageEnd(RtDocument& doc, RtOffset begin, std::int32_t top, std::int32_t height) {
    RtOffset end = begin;
    while (end < doc.textSize) {
        const Band band = bandAt(rtFindTextBlock(doc, end, RtBlockNeed::Lines), end, height);
        if (end > begin && (band.top < top || band.bottom > top + height)) break;
        end = band.end;
    }
    return end;
}

} // namespace

RtOffset rtDrawTextPage(RtDocument& doc, RtDevice* device, RtOffset offset, const RtRect& rect, RtDrawMode drawMode) {
    const RtTextScope root{doc};
    const RtOffset begin = rtGetLineRange(doc, offset).begin;
    const std::int32_t top = rtGetLineSlotTop(doc, begin);
    const RtOffset end = pageEnd(doc, begin, top, rtScaleValue(-doc.scale, 0, rect.height()));

    if (device) rtDefaultDeviceResolution(*device, doc);
    const RtShape page = rtNewRectShape(rect);
    const RtPoint corner = rtScalePoint(rtInverseScale(doc.scaling()), rect.topLeft());
    const RtFlagScope printing{doc.attributes, RtAttr::Printing};
    rtDisplayRange(doc, {begin, end},
                   {.device = device,
                    .visibleArea = &page,
                    .offset = doc.origin + corner - RtPoint{doc.pageArea.bounds.left, top}},
                   drawMode == RtDrawMode::Best ? RtDrawMode::Or : drawMode);
    return end < doc.textSize ? end : 0;
}

std::int32_t rtGetLineSlotTop(RtDocument& doc, RtOffset offset) {
    offset = rtClampOffset(doc, offset);
    rtLayoutToOffset(doc, offset);
    const RtTextBlock& block = rtFindTextBlock(doc, offset, RtBlockNeed::Lines);
    const std::int32_t first = rtGetLineSpan(block, rtFindPiece(block, offset - block.begin)).firstPiece;
    const std::int32_t blockIndex = doc.textBlocks.indexOf(block);
    const RtLineRecord& line = block.lines[first];
    const RtLineRecord* previous = first > 0        ? &block.lines[first - 1]
                                   : blockIndex > 0 ? &doc.textBlocks[blockIndex - 1].lastLine
                                                    : nullptr;
    if (!previous || previous->area != line.area) return rtGetAreaRectangle(doc, line.area).top;
    // The line before may stand beside this one, in another cell.
    return std::min(previous->rect.bottom + previous->spaceBelow, line.rect.top - line.spaceAbove);
}

bool rtSetDeviceLayoutValue(RtDocument& doc, std::int32_t value) {
    if (std::exchange(doc.device.layoutValue, value) == value) return false;
    rtInvalidateRange(doc, 0, doc.textSize);
    return true;
}

} // namespace quillet
