#include "richtext/layout/BlockLayout.h"

#include "richtext/document/Areas.h"
#include "richtext/document/BlockLines.h"
#include "richtext/document/Document.h"
#include "richtext/document/Geometry.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/Runs.h"
#include "richtext/layout/BlockPass.h"
#include "richtext/layout/areas/Pagination.h"
#include "richtext/subdoc/Subref.h"
#include "richtext/subdoc/SubrefLayout.h"

#include <algorithm>
#include <utility>

namespace quillet {

namespace {

/// A block that is laid out for the first time reports progress from this length on.
constexpr RtOffset kProgressLength = 500;

constexpr std::uint16_t kNeedsWork = RtBlockFlag::Outdated | RtBlockFlag::NoLines;

/// Tells the document's hooks and the block's sub-documents that the block has its lines.
void completeBlock(RtDocument& doc, RtTextBlock& block, RtLayoutReport* report, RtRange changed) {
    rtClearFlag(block.flags, kNeedsWork | RtBlockFlag::BoundsStale | RtBlockFlag::NeedsLayout);
    block.flags |= RtBlockFlag::LaidOut;
    doc.procs->blockDone(doc, block, report, changed);
    rtCountBlockLines(doc, block);
    if (!doc.currentSubref && !block.subrefs.empty() && !block.has(RtBlockFlag::BelowPage))
        rtPlaceBlockSubrefs(doc, block);
}

/// Answers whether the block's last line was built anew.
bool layOut(RtDocument& doc, RtTextBlock& block, RtLayoutReport* report) {
    RtBlockPass pass{doc, block};
    const RtLayoutReport result = pass.buildLines();
    if (report) *report = result;
    completeBlock(doc, block, report, {result.changedBegin, result.changedEnd});
    return result.changedEnd >= block.end;
}

/// Lines can be moved instead of rebuilt when they would break at the same places wherever they stand.
bool linesCanMove(const RtDocument& doc, const RtTextBlock& block) {
    constexpr std::uint16_t kRebuild = RtBlockFlag::LinesInvalid | RtBlockFlag::NoLines | RtBlockFlag::HoldsTable |
                                       RtBlockFlag::Hidden | RtBlockFlag::BelowPage;
    if (doc.currentSubref || block.has(kRebuild) || !rtShapeIsEmpty(doc.exclusionArea)) return false;
    // Whether its first word still fits on the line that it carries on shows only when that line is built.
    const std::int32_t index = doc.textBlocks.indexOf(block);
    if (index > 0 && doc.textBlocks[index - 1].lastLine.has(RtPiece::EndsBlockInParagraph)) return false;
    const unsigned kind = rtShapeKind(doc.pageArea);
    if ((kind & (RtShapeKind::UnequalWidths | RtShapeKind::Contiguous)) ||
        (kind != 0 && doc.format.has(RtFormatFlag::UseMargins)))
        return false;
    // Tabs that count from the edge of the page fall differently in each column.
    if (doc.tabOrigin < 0 && (kind != 0 || doc.format.has(RtFormatFlag::RepeatH))) return false;
    // Fixed pages that do not repeat may have no room for the block, and one that carries a line on depends on it.
    return (doc.format.has(RtFormatFlag::Repeat) || !doc.format.has(RtFormatFlag::FixedPages)) &&
           block.lines.front().has(RtPiece::ParagraphStart);
}

/// Gives a block of a text that does not wrap the height of its paragraphs without building its lines.
void estimate(RtDocument& doc, RtTextBlock& block) {
    rtClearFlag(block.flags, RtBlockFlag::LaidOut | RtBlockFlag::PositionInvalid);
    block.flags |= RtBlockFlag::LinesInvalid;
    if (block.has(RtBlockFlag::NeedsLayout)) rtCountBlockLines(doc, block);

    const RtStyleInfo& style = rtGetStyleRecord(doc, 0);
    const std::int32_t lineHeight = style.ascent + style.descent + style.leading;
    const std::int32_t index = doc.textBlocks.indexOf(block);
    block.bounds = doc.pageArea.bounds;
    if (index > 0) block.bounds.top = doc.textBlocks[index - 1].bounds.bottom;
    block.bounds.bottom = block.bounds.top + std::max<std::int32_t>(block.parCount, 1) * lineHeight;
    block.lastLine = {.flags = RtPiece::ParagraphEnd, .rect = block.bounds};
    block.lastLine.rect.top = block.bounds.bottom - lineHeight;
}

/// Marks the blocks after `block` for what its new last line means to them. True when they move.
bool passOnChange(RtDocument& doc, RtTextBlock& block, const RtLineRecord& oldLast, bool lastLineRebuilt) {
    const RtLineRecord& last = block.lastLine;
    const auto following = std::span(doc.textBlocks).subspan(doc.textBlocks.indexOf(block) + 1);
    constexpr std::uint16_t kEnding = RtPiece::AnyBreak | RtPiece::EndsBlockInParagraph;
    const bool endsDifferently = (last.flags & kEnding) != (oldLast.flags & kEnding);
    const bool carriesOn = lastLineRebuilt && last.has(RtPiece::EndsBlockInParagraph);
    const auto next = std::ranges::find_if(following, [](const RtTextBlock& b) { return !b.has(RtBlockFlag::Hidden); });
    if (next != following.end() && (endsDifferently || carriesOn)) {
        rtClearFlag(next->flags, RtBlockFlag::LaidOut);
        next->flags |= RtBlockFlag::Fresh;
    }

    const std::int32_t down = last.rect.bottom + last.spaceBelow - (oldLast.rect.bottom + oldLast.spaceBelow);
    const bool exclusionsMayHaveMoved = lastLineRebuilt && !doc.exclusionAnchors.empty();
    if (down == 0 && last.area == oldLast.area && !endsDifferently && !exclusionsMayHaveMoved) return carriesOn;
    for (RtTextBlock& later : following) {
        rtOffsetRect(later.bounds, 0, down);
        rtOffsetRect(later.lastLine.rect, 0, down);
        later.flags |= RtBlockFlag::PositionInvalid;
    }
    return true;
}

void update(RtDocument& doc, RtTextBlock& block, RtLayoutReport* report, bool estimateOnly) {
    const RtLineRecord oldLast = block.lastLine;
    bool lastLineRebuilt = false;
    if (estimateOnly)
        estimate(doc, block);
    else if (linesCanMove(doc, block))
        rtMoveBlockLines(doc, block, report);
    else
        lastLineRebuilt = layOut(doc, block, report);
    if (passOnChange(doc, block, oldLast, lastLineRebuilt) && report)
        report->coverRest(report->changedBegin, doc.textSize);
}

/// A sub-document's lines have been moved to its anchor, so they are all built again or not at all.
void layOutSubdocument(RtDocument& doc, RtLayoutReport* report) {
    if (std::ranges::none_of(doc.textBlocks, [](const RtTextBlock& block) { return block.has(kNeedsWork); })) return;
    doc.lastPlacement = 0;
    for (RtTextBlock& block : doc.textBlocks) layOut(doc, block, report);
    rtClearFlag(doc.currentSubref->item().itemFlags, RtSubrefFlag::FromStream);
    if (report) report->coverRest(0, doc.textSize);
}

} // namespace

void rtLayoutBlocks(RtDocument& doc, RtTextBlock& target, RtLayoutReport* report, bool force) {
    const auto upToTarget = std::span(doc.textBlocks).first(doc.textBlocks.indexOf(target) + 1);
    // A hook that asks for lines while they are being built gets those there are.
    if (std::ranges::any_of(doc.textBlocks, [](const RtTextBlock& b) { return b.loadFlags & RtLoadFlag::InLayout; }))
        return;
    if (doc.currentSubref) return layOutSubdocument(doc, report);

    for (RtTextBlock& block : upToTarget) {
        if (block.has(RtBlockFlag::BoundsStale) && !block.has(RtBlockFlag::Outdated)) rtComputeBlockBounds(doc, block);
    }
    rtReopenKeptRanges(doc, upToTarget);
    const bool estimating = doc.has(RtAttr::NoWrap);
    const auto needsWork = [&](const RtTextBlock& block) {
        if (&block == &target) return block.has(force ? kNeedsWork : RtBlockFlag::Outdated);
        const bool estimated =
            estimating && !block.has(RtBlockFlag::LaidOut | RtBlockFlag::NeedsLayout | RtBlockFlag::PositionInvalid);
        return block.has(RtBlockFlag::Outdated) && !estimated;
    };
    const std::span blocks{std::ranges::find_if(upToTarget, needsWork), upToTarget.end()};
    if (blocks.empty()) return;

    const bool pageLayoutChanged = doc.has(RtAttr::PageLayoutChanged);
    rtClearFlag(doc.attributes, RtAttr::PageLayoutChanged);
    const auto total = static_cast<std::int32_t>(blocks.size());
    const bool showProgress = total > 1 || (!target.has(RtBlockFlag::LaidOut) && target.length() > kProgressLength);
    if (report && total > 1) std::exchange(report, nullptr)->coverRest(blocks.front().begin, doc.textSize);

    for (std::int32_t done = 0; RtTextBlock & block : blocks) {
        if (showProgress) doc.procs->progress(doc, RtProgressKind::Layout, done++, total);
        const bool canWait = &block == &target
                                 ? !force && block.has(RtBlockFlag::NeedsLayout)
                                 : block.has(RtBlockFlag::LinesInvalid) && !block.has(RtBlockFlag::LaidOut);
        if (needsWork(block)) update(doc, block, report, estimating && canWait);
    }
    rtComputeTextBottom(doc, pageLayoutChanged);
    if (showProgress) doc.procs->progress(doc, RtProgressKind::Layout, total, total);
}

void rtLayoutBlock(RtDocument& doc, RtTextBlock& block, RtLayoutReport* report) {
    layOut(doc, block, report);
}

void rtMoveBlockLines(RtDocument& doc, RtTextBlock& block, RtLayoutReport* report) {
    if (block.has(RtBlockFlag::BoundsStale)) rtComputeBlockBounds(doc, block);
    RtBlockPass pass{doc, block};
    const RtRange changed = pass.moveLines();
    if (report) *report = {.changedBegin = changed.begin, .changedEnd = changed.end};
    completeBlock(doc, block, report, changed);
}

void rtCountBlockLines(RtDocument& doc, RtTextBlock& block) {
    const std::int32_t index = doc.textBlocks.indexOf(block);
    const RtTextBlock* previous = index > 0 ? &doc.textBlocks[index - 1] : nullptr;
    block.linesBefore = previous ? previous->linesBefore + previous->lineCount : 0;
    block.parsBefore = previous ? previous->parsBefore + previous->parCount : 0;
    block.lineCount = block.parCount = 0;
    if (block.length() == 0 || block.has(RtBlockFlag::Hidden)) return;

    rtClearFlag(block.flags, RtBlockFlag::NeedsLayout);
    if (block.has(RtBlockFlag::LinesInvalid)) {
        doc.procs->loadText(doc, block);
        block.lineCount = block.parCount =
            static_cast<std::uint16_t>(std::ranges::count(block.text, doc.globals.paragraphEndChar));
        return;
    }
    for (const RtLineRecord& piece : block.lines) {
        if (piece.offset < block.length() && piece.has(RtPiece::LineStart)) {
            ++block.lineCount;
            block.parCount += piece.has(RtPiece::ParagraphStart);
        }
    }
}

bool rtBlockIsHidden(RtDocument& doc, const RtTextBlock& block) {
    return doc.has(RtAttr::HideHiddenText) && block.length() > 0 &&
           std::ranges::all_of(rtWalkRuns(doc.styleRuns, {block.begin, block.end}), [&](const RtRun& run) {
               return rtGetStyleRecord(doc, run.index).has(RtStyleItem::Hidden);
           });
}

} // namespace quillet
