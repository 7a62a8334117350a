#include "richtext/layout/areas/Pagination.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/Runs.h"
#include "richtext/layout/BlockLayout.h"
#include "richtext/subdoc/SubrefLayout.h"

#include <algorithm>
#include <optional>
#include <ranges>
#include <utility>

namespace quillet {

namespace {

/// How a paragraph, or a run of paragraphs that are kept together, lies in the areas.
struct Passage {
    RtOffset begin = 0;
    bool keptTogether = false;
    bool startsArea = false;
    std::int32_t linesBeforeBreak = 0;
    std::int32_t linesAfterBreak = 0; ///< in the area after the first break that the text did not ask for
};

bool keepsTogether(const RtParInfo& paragraph) {
    return (paragraph.flags & RtParFlag::KeepTogether) != 0;
}

bool hasRules(const RtDocument& doc) {
    const auto [leastBefore, leastAfter] = doc.format.pageLayout;
    return leastBefore != 0 || leastAfter != 0 ||
           std::any_of(doc.paragraphs.begin(), doc.paragraphs.end(), keepsTogether);
}

/// Where the paragraphs that are kept together with the one at `offset` begin.
RtOffset rtFindKeepRange(RtDocument& doc, RtOffset offset) {
    for (std::int32_t run = rtFindRunIndex(doc.parRuns, offset);
         run >= 0 && keepsTogether(rtGetParRecord(doc, doc.parRuns[run].index)); --run)
        offset = doc.parRuns[run].offset;
    return offset;
}

std::vector<Passage> passagesOf(RtDocument& doc, std::int32_t firstBlock, std::int32_t lastBlock) {
    std::vector<Passage> passages;
    RtLineRecord previous = firstBlock > 0 ? doc.textBlocks[firstBlock - 1].lastLine : RtLineRecord{.area = -1};
    std::int32_t areasEntered = 0;
    for (const RtTextBlock& block : std::span(doc.textBlocks).subspan(firstBlock, lastBlock - firstBlock + 1)) {
        for (const RtLineRecord& piece : std::span(block.lines).first(block.lines.size() - 1)) {
            const RtOffset offset = block.begin + piece.offset;
            const RtLineRecord before = std::exchange(previous, piece);
            if (!piece.has(RtPiece::LineStart) || offset == doc.textSize) continue;
            const bool newArea = piece.area != before.area;
            const RtParInfo& paragraph = rtGetParInfoAtOffset(doc, offset);
            const bool startsParagraph = piece.has(RtPiece::ParagraphStart);
            const bool asksForBreak = before.has(RtPiece::AreaBreak | RtPiece::PageBreak) ||
                                      (startsParagraph && (paragraph.flags & RtParFlag::BreakBefore));
            if (passages.empty() || asksForBreak ||
                (startsParagraph && !(keepsTogether(paragraph) && passages.back().keptTogether))) {
                // The rest of a paragraph that began in an earlier block cannot be moved by itself.
                passages.push_back({offset, keepsTogether(paragraph), newArea || !startsParagraph});
                areasEntered = 0;
            } else if (newArea) {
                ++areasEntered;
            }
            if (areasEntered == 0)
                ++passages.back().linesBeforeBreak;
            else if (areasEntered == 1)
                ++passages.back().linesAfterBreak;
        }
    }
    return passages;
}

/// The start of the first passage that breaks a rule and would gain from starting a new area.
std::optional<RtOffset> firstBadSplit(RtDocument& doc, std::int32_t firstBlock, std::int32_t lastBlock) {
    const auto [leastBefore, leastAfter] = doc.format.pageLayout;
    for (const Passage& passage : passagesOf(doc, firstBlock, lastBlock)) {
        if (passage.linesAfterBreak == 0 || passage.startsArea ||
            std::ranges::binary_search(doc.forcedBreaks, passage.begin))
            continue;
        if (passage.keptTogether || passage.linesAfterBreak < leastAfter || passage.linesBeforeBreak < leastBefore)
            return passage.begin;
    }
    return std::nullopt;
}

/// Forces breaks, from the first to the last, until the block keeps the rules. Answers where the text first moved.
std::optional<RtOffset> enforceRules(RtDocument& doc, const RtTextBlock& block) {
    struct ForgetBreaks {
        RtDocument& doc;
        ~ForgetBreaks() { doc.forcedBreaks.clear(); }
    } const forget{doc};

    const std::int32_t lastBlock = doc.textBlocks.indexOf(block);
    std::int32_t firstBlock = lastBlock;
    while (rtFindKeepRange(doc, doc.textBlocks[firstBlock].begin) < doc.textBlocks[firstBlock].begin) --firstBlock;
    std::optional<RtOffset> moved;
    while (const auto split = firstBadSplit(doc, firstBlock, lastBlock)) {
        // Breaks further on were chosen for a layout that this one changes.
        std::erase_if(doc.forcedBreaks, [&](RtOffset forced) { return forced > *split; });
        doc.forcedBreaks.push_back(*split);
        moved = std::min(*split, moved.value_or(*split));
        for (std::int32_t i = rtFindBlockIndex(doc.textBlocks, *split); i <= lastBlock; ++i) {
            rtClearFlag(doc.textBlocks[i].flags, RtBlockFlag::LaidOut);
            rtLayoutBlock(doc, doc.textBlocks[i]);
        }
    }
    return moved;
}

/// 1 when the last block starts outside the page area, -1 inside it, and 0 on the very bottom of a part.
std::int32_t overflowOf(const RtDocument& doc) {
    const RtPoint start = doc.textBlocks.back().bounds.topLeft();
    for (const RtRect& part : doc.pageArea.parts) {
        if (start.x >= part.left && start.x < part.right && start.y >= part.top && start.y <= part.bottom)
            return start.y == part.bottom ? 0 : -1;
    }
    return 1;
}

} // namespace

void rtBlockLaidOut(RtDocument& doc, RtTextBlock& block, RtLayoutReport* report, RtRange) {
    if (doc.currentSubref) {
        if (&block == &doc.textBlocks.back()) rtMeasureSubref(doc);
    } else if (doc.format.has(RtFormatFlag::RepeatV)) {
        if (!doc.forcedBreaks.empty() || block.has(RtBlockFlag::Hidden) || !hasRules(doc)) return;
        // Paragraphs that are kept together into the next block can be judged only when that has its lines.
        if (block.end < doc.textSize && rtFindKeepRange(doc, block.end) < block.end)
            rtFindTextBlock(doc, block.end, RtBlockNeed::Nothing).flags |= RtBlockFlag::PositionInvalid;
        if (const auto moved = enforceRules(doc, block); moved && report)
            report->coverRest(std::min(*moved, report->changedBegin), doc.textSize);
    } else if (doc.has2(RtFlags2::OverflowIndicator)) {
        if (doc.format.has(RtFormatFlag::FixedPages) && !doc.textBlocks.back().has(RtBlockFlag::Outdated))
            doc.overflow = overflowOf(doc);
        rtUpdateWidestLine(doc);
    }
}

void rtReopenKeptRanges(RtDocument& doc, std::span<RtTextBlock> blocks) {
    if (!doc.format.has(RtFormatFlag::RepeatV)) return;
    const auto isKept = [&](const RtRun& run) { return keepsTogether(rtGetParRecord(doc, run.index)); };
    RtOffset reopenedFrom = kRtUnbounded;
    for (RtTextBlock& block : blocks | std::views::reverse) {
        const bool changed = block.has(RtBlockFlag::Outdated) &&
                             std::ranges::any_of(rtWalkRuns(doc.parRuns, {block.begin, block.end}), isKept);
        if (changed || block.end > reopenedFrom) {
            block.flags |= RtBlockFlag::PositionInvalid;
            reopenedFrom = rtFindKeepRange(doc, block.begin);
        }
    }
}

void rtUpdateWidestLine(RtDocument& doc) {
    doc.widestLine = 0;
    for (const RtTextBlock& block : doc.textBlocks) {
        if (!block.has(RtBlockFlag::Outdated)) doc.widestLine = std::max(doc.widestLine, block.bounds.width());
    }
}

} // namespace quillet
