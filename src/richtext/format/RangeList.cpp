/*
 * Turns the selection or a given range into the stretches of text an operation works on. Offsets
 * are clamped to the text first, and a selected range may then lose its trailing blanks. After
 * that the ranges are either widened to paragraphs or rid of empty ones. Sorting comes last,
 * because widening can make two ranges meet in one paragraph.
 */
#include "richtext/format/RangeList.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/layout/CharClass.h"
#include "richtext/layout/query/TextUnits.h"

#include <algorithm>

namespace quillet {
namespace {

RtRange withinText(const RtDocument& doc, RtOffset a, RtOffset b) {
    return {std::clamp(std::min(a, b), 0, doc.textSize), std::clamp(std::max(a, b), 0, doc.textSize)};
}

RtRangeList selectedRanges(RtDocument& doc, bool trim) {
    RtRangeList ranges;
    for (std::int32_t i = 0; i < doc.selectCount; ++i) {
        const RtSelectPoint& last = doc.selection[2 * i + 1];
        RtRange range = withinText(doc, doc.selection[2 * i].offset, last.offset);
        if (trim && (last.pointFlags & RtPointFlag::Unit) != 0 && !doc.has(RtAttr::WordWithoutBlanks))
            range.end -= rtTrailingBlanks(doc, range.end, range.begin);
        ranges.push_back(range);
    }
    // With nothing selected, the first point serves as an empty range: widening turns it into its
    // paragraph, otherwise `rtGetRangeList` drops it.
    if (ranges.empty()) ranges.push_back(withinText(doc, doc.selection[0].offset, doc.selection[0].offset));
    return ranges;
}

} // namespace

RtRangeList rtGetRangeList(RtDocument& doc, std::optional<RtRange> range, bool paragraphs, bool trim) {
    RtRangeList ranges = range ? RtRangeList{withinText(doc, range->begin, range->end)} : selectedRanges(doc, trim);
    if (paragraphs)
        rtExtendToParagraphs(doc, ranges);
    else
        std::erase_if(ranges, [](RtRange each) { return each.empty(); });
    rtSortRanges(ranges);
    return ranges;
}

void rtExtendToParagraphs(RtDocument& doc, RtRangeList& ranges) {
    for (RtRange& range : ranges) {
        const RtRange first = rtGetParagraphRange(doc, range.begin);
        // Ends are exclusive, so the last paragraph is looked up at end - 1. An empty range takes
        // the first branch, as end - 1 would lie before it.
        range = {first.begin, range.end <= first.end ? first.end : rtGetParagraphRange(doc, range.end - 1).end};
    }
}

RtOffset rtTrailingBlanks(RtDocument& doc, RtOffset end, RtOffset begin) {
    if (end <= begin) return 0;
    const RtTextBlock& block = rtFindTextBlock(doc, end - 1);
    RtStyleWalker walker = rtPrepareWalker(doc, end - 1);
    while (walker.position > begin && walker.position >= block.begin) {
        const std::uint32_t classes =
            walker.style->procs.charInfo(doc, walker, block.view(), block.begin, walker.position - block.begin,
                                         RtCharClass::Blank | RtCharClass::Control);
        // Tests for Blank alone, so a character reported as Control too ends the walk.
        if (classes != RtCharClass::Blank) break;
        rtWalkerMove(walker, -1);
    }
    return end - 1 - walker.position;
}

void rtSortRanges(RtRangeList& ranges) {
    for (RtRange& range : ranges)
        if (range.begin > range.end) std::swap(range.begin, range.end);
    std::ranges::sort(ranges, {}, &RtRange::begin);

    for (std::int32_t i = 1; i < ranges.count();) {
        const RtOffset covered = ranges[i - 1].end;
        // {0,10}, {4,6}, {8,15} becomes {0,10}, {10,15}. After a removal `i` stays, since the next
        // range has moved into its place.
        if (ranges[i].begin < covered && ranges[i].end <= covered) {
            ranges.removeAt(i);
        } else {
            ranges[i].begin = std::max(ranges[i].begin, covered);
            ++i;
        }
    }
}

} // namespace quillet
