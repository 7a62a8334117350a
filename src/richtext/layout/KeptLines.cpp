#include "richtext/layout/KeptLines.h"

#include "richtext/document/Document.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/layout/CharClass.h"
#include "richtext/layout/Decoration.h"
#include "richtext/layout/Shape.h"
#include "richtext/layout/lines/Direction.h"
#include "richtext/layout/lines/LineHeight.h"
#include "richtext/layout/lines/WordRuns.h"

#include <algorithm>
#include <span>

namespace quillet {

namespace {

/// A block with any of these is not laid out as lines that stand on their own.
constexpr std::uint16_t kUnsettledBlock = RtBlockFlag::Outdated | RtBlockFlag::NoLines | RtBlockFlag::BelowPage |
                                          RtBlockFlag::Hidden | RtBlockFlag::HoldsTable | RtBlockFlag::CutByExclusions |
                                          RtBlockFlag::BoundsStale | RtBlockFlag::NeedsLayout |
                                          RtBlockFlag::EndsInParagraph;
/// Pieces whose place depends on more than the text before them on their line.
constexpr std::uint16_t kPlacedByRules = RtPiece::Tab | RtPiece::EndsAtStop | RtPiece::Hyphenated |
                                         RtPiece::RightToLeft | RtPiece::AreaBreak | RtPiece::PageBreak;
constexpr std::uint32_t kPaged = RtFormatFlag::FixedPages | RtFormatFlag::Repeat;

bool standsAtItsLeft(RtJustification justification) {
    // Full justification spreads only the lines that wrapped, and no line that holds has.
    return justification == RtJustification::Left || justification == RtJustification::ForceLeft ||
           justification == RtJustification::Full;
}

bool anyStyleFillsItsLine(RtDocument& doc) {
    return std::ranges::any_of(doc.styleRuns, [&](const RtRun& run) {
        return run.offset < doc.textSize && rtGetStyleRecord(doc, run.index).has(RtStyleItem::FillsLine);
    });
}

bool judgesDocument(RtDocument& doc, std::int32_t width) {
    const std::int32_t least = doc.globals.minAreaWidth;
    return !doc.currentSubref && doc.pageArea.parts.size() == 1 && !doc.format.has(kPaged) &&
           rtShapeIsEmpty(doc.exclusionArea) && doc.exclusionAnchors.empty() && doc.lineLengthLimit == 0 &&
           width >= least && doc.pageArea.bounds.width() >= least && !anyStyleFillsItsLine(doc);
}

/// Where lines of the paragraph end in a page area `width` wide.
std::int32_t lineRight(const RtDocument& doc, const RtParInfo& paragraph, std::int32_t width) {
    std::int32_t right = doc.pageArea.bounds.left + width;
    if (doc.format.has(RtFormatFlag::UseMargins)) right -= rtBoundedDistance(doc.format.pageMargins.right);
    std::int32_t leftIndent = 0;
    std::int32_t rightIndent = rtBoundedDistance(paragraph.rightIndent) + rtBoundedDistance(paragraph.extraRightIndent);
    rtAddBorderWidths(paragraph, leftIndent, rightIndent);
    return right - std::max(rightIndent, 0);
}

/// A line that wrapped in the blanks before its break leaves them out of its pieces, as one that did not keeps them.
bool endsInBlanks(RtDocument& doc, const RtTextBlock& block, RtStyleWalker& walker, RtRange line) {
    const auto classAt = [&](RtOffset offset, std::uint32_t mask) {
        return rtClassAt(doc, walker, block.view(), block.begin, offset - block.begin, mask);
    };
    RtOffset end = line.end;
    while (end > line.begin && classAt(end - 1, RtCharClass::AnyBreak)) --end;
    return end > line.begin && classAt(end - 1, RtCharClass::Blank);
}

/// The line builder wraps where the pen passes the line's end less the style's overhang and half a unit, and a
/// piece's right edge is rounded and may carry an overhang: a unit more than both keeps clear of every rounding.
bool lineHolds(RtDocument& doc, const RtTextBlock& block, RtStyleWalker& walker, std::span<const RtLineRecord> line,
               RtRange range, bool endsText, std::int32_t width) {
    const RtLineRecord& last = line.back();
    if (!endsText && !last.has(RtPiece::ParagraphEnd | RtPiece::SoftBreak)) return false;
    if (endsInBlanks(doc, block, walker, range)) return false;
    const RtParInfo& paragraph = rtGetParInfoAtOffset(doc, block.begin + line.front().offset);
    if (paragraph.isTable() || !standsAtItsLeft(paragraph.justification) ||
        rtParagraphDirection(doc, paragraph) == kRtRightToLeft)
        return false;
    const std::int32_t right = lineRight(doc, paragraph, width);
    return std::ranges::all_of(line, [&](const RtLineRecord& piece) {
        const std::int32_t overhang = rtBoundedDistance(rtGetStyleAtOffset(doc, block.begin + piece.offset).overhang);
        return !piece.has(kPlacedByRules) && piece.cellFlags == 0 && piece.rect.right + overhang + 1 < right;
    });
}

bool blockHolds(RtDocument& doc, const RtTextBlock& block, std::int32_t width) {
    if (block.has(kUnsettledBlock) || !block.has(RtBlockFlag::LaidOut) || block.lines.count() < 2) return false;
    const auto pieces = std::span(block.lines).first(block.lines.size() - 1);
    const bool lastBlock = block.end == doc.textSize;
    RtStyleWalker walker = rtPrepareWalker(doc, block.begin);
    for (std::size_t first = 0; first < pieces.size();) {
        std::size_t end = first + 1;
        while (end < pieces.size() && !pieces[end - 1].has(RtPiece::LineEnd)) ++end;
        if (!pieces[first].has(RtPiece::LineStart) || !pieces[end - 1].has(RtPiece::LineEnd)) return false;
        const RtOffset lineEnd = block.begin + (end < pieces.size() ? pieces[end].offset : block.length());
        const RtRange range{block.begin + pieces[first].offset, lineEnd};
        if (!lineHolds(doc, block, walker, pieces.subspan(first, end - first), range, lastBlock && end == pieces.size(),
                       width))
            return false;
        first = end;
    }
    return true;
}

} // namespace

bool rtLinesHoldAtWidth(RtDocument& doc, std::int32_t width) {
    return judgesDocument(doc, width) &&
           std::ranges::all_of(doc.textBlocks, [&](const RtTextBlock& block) { return blockHolds(doc, block, width); });
}

} // namespace quillet
