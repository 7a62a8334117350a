/*
 * Gives one block its lines, either by building them or by shifting those it has, with the
 * progress kept in state_. Building covers the whole block, or starts near the first invalid line
 * and stops once the old lines fit again. In both ways the lineFits hook may refuse a line, which
 * is then placed anew a limited number of times unless it is being built in a table row. Hidden
 * blocks and blocks below the pages are settled early; all others end in rtFinishBlockLines, which
 * sets the terminator, the last line and the bounds.
 */
#include "richtext/layout/BlockPass.h"

#include "richtext/document/BlockLines.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/document/Geometry.h"
#include "richtext/layout/BlockLayout.h"
#include "richtext/layout/areas/PageAreas.h"
#include "richtext/layout/lines/Direction.h"
#include "richtext/layout/lines/LineBuilder.h"
#include "richtext/subdoc/SubrefLayout.h"
#include "richtext/table/TableLayout.h"

#include <algorithm>

namespace quillet {

namespace {

/// A line that was refused this many times more than a page has areas stays where it is. An exclusion that is
/// anchored to a line and taller than the page would otherwise chase it for ever.
constexpr std::size_t kSpareAttempts = 8;

/// Marks a block as being laid out while it lives.
class InLayout {
public:
    explicit InLayout(RtTextBlock& block) : block_(block) { block.loadFlags |= RtLoadFlag::InLayout; }
    // Clears the flag on every way out. Were it left set, rtLayoutBlocks would return at once for
    // the whole document from then on.
    ~InLayout() { rtClearFlag(block_.loadFlags, RtLoadFlag::InLayout); }
    InLayout(const InLayout&) = delete;
    InLayout& operator=(const InLayout&) = delete;

private:
    RtTextBlock& block_;
};

bool isInvalid(const RtLineRecord& piece) {
    return !piece.has(RtPiece::Valid);
}

/// Where to start building so that everything an edit at `piece` can change is built again: any line of its paragraph
/// may gain or lose a word, the paragraph before shares its border, and a table's rows are placed together.
std::int32_t restartPiece(const RtTextBlock& block, std::int32_t piece) {
    // With paragraphs starting at pieces 0, 4 and 7, an edit at 5 restarts at 4. An edit at 7
    // steps back to 6 and from there to 4, so the paragraph before is built again too.
    piece = std::max(piece - 1, 0);
    while (piece > 0 && (!block.lines[piece].has(RtPiece::ParagraphStart) || block.lines[piece - 1].cellFlags != 0))
        --piece;
    return piece;
}

/// Counts the rebuilt lines from the first that is not as it was.
RtLayoutReport describeChange(const RtTextBlock& block, std::span<const RtLineRecord> old, std::int32_t first,
                              std::int32_t end) {
    // A piece counts as unchanged only if the next one also starts where it did; otherwise it
    // holds more or less text although it looks the same. The old pieces end with a terminator, so
    // the last line has a next piece to compare.
    std::int32_t same = 0;
    while (first + same < end && same + 1 < std::ssize(old) && block.lines[first + same] == old[same] &&
           block.lines[first + same + 1].offset == old[same + 1].offset)
        ++same;
    // Widened to the start of the line, because a change in a later piece still concerns the line
    // as a whole.
    const std::int32_t changed = rtGetLineSpan(block, first + same).firstPiece;

    RtLayoutReport report{.changedBegin = block.begin + block.lines[changed].offset,
                          .changedEnd = block.begin + block.lines[end].offset};
    for (std::int32_t i = changed; i < end; ++i) {
        ++report.piecesRebuilt;
        report.linesRebuilt += block.lines[i].has(RtPiece::LineStart);
        report.tabPieceFlags |= block.lines[i].flags & RtPiece::Tab;
    }
    // The tab flags describe a single rebuilt line; for several lines, or none, they are dropped.
    if (report.linesRebuilt != 1) report.tabPieceFlags = 0;
    return report;
}

} // namespace

RtBlockPass::RtBlockPass(RtDocument& doc, RtTextBlock& block)
    : doc_(doc), block_(block), length_(std::min(block.length(), kRtBlockLengthLimit)),
      walker_(rtPrepareWalker(doc, block.begin, true)) {
    // state_ points at the walker inside this object, so a pass has to stay where it was
    // constructed.
    state_.block = &block;
    state_.walker = &walker_;
}

RtLayoutReport RtBlockPass::buildLines() {
    const InLayout busy{block_};
    const auto firstInvalid = std::ranges::find_if(block_.lines, isInvalid);
    constexpr std::uint16_t kRebuildAll = RtBlockFlag::PositionInvalid | RtBlockFlag::NoLines | RtBlockFlag::BelowPage |
                                          RtBlockFlag::Hidden | RtBlockFlag::BoundsStale;
    // Decided before the flags are cleared below, since it reads LaidOut, BelowPage and Hidden. If
    // no line is invalid, the index computed next is past the end, but then `partial` is false and
    // it goes unused.
    const bool partial = block_.has(RtBlockFlag::LaidOut) && !block_.has(kRebuildAll) && !doc_.currentSubref &&
                         doc_.exclusionAnchors.empty() && firstInvalid != block_.lines.end() && length_ > 0;
    const auto firstInvalidIndex = static_cast<std::int32_t>(firstInvalid - block_.lines.begin());
    rtClearFlag(block_.flags, RtBlockFlag::LaidOut | RtBlockFlag::BelowPage | RtBlockFlag::Hidden);
    // Until the block is completed its pieces do not count: rtCountBlockLines, if called
    // meanwhile, counts paragraph ends in the text instead.
    block_.flags |= RtBlockFlag::LinesInvalid;

    doc_.procs->loadText(doc_, block_);
    state_.text = block_.view();
    // The walker still stands at the block's start, where measuring it begins.
    state_.measure = rtLayoutGridLine(doc_, block_, &walker_);

    RtLayoutReport report;
    // A block that has just become hidden goes to buildAll even if a partial build were possible,
    // because only buildAll collapses it.
    if (rtBlockIsHidden(doc_, block_) || !partial) {
        buildAll();
        report.coverRest(block_.begin, doc_.textSize);
    } else {
        report = rtRelayoutChangedLines(firstInvalidIndex);
    }
    report.inSubdocument = doc_.currentSubref != nullptr;
    doc_.procs->layoutNotify(doc_, state_, RtLayoutPhase::EndBlock);
    return report;
}

// Cuts the pieces from `piece` on and puts one terminator in their place, holding the offset where
// building goes on. That offset is read before the cut, and piece 0 needs no reading, as a block
// without lines has none. Whoever needs the old pieces must copy them first.
void RtBlockPass::startAt(std::int32_t piece) {
    const std::uint16_t offset = piece == 0 ? 0 : block_.lines[piece].offset;
    block_.lines.setCount(piece + 1);
    block_.lines.back() = {.offset = offset, .flags = RtPiece::Terminator};
    state_.record = piece;
    rtBeginBlockLayout(doc_, state_);
}

void RtBlockPass::buildAll() {
    // Cleared here because building finds them out again; prepareTableCell sets HoldsTable when it
    // meets a table.
    rtClearFlag(block_.flags, RtBlockFlag::HoldsTable | RtBlockFlag::CutByExclusions);
    startAt(0);
    if (rtBlockIsHidden(doc_, block_)) return collapseHiddenBlock();
    if (length_ > 0 && rtBlockBelowPages(doc_, state_)) return rtPlaceBlockBelowPage(doc_, block_, state_.area.index);
    while (state_.openOffset() < length_) buildLine();
    buildEndLine();
    rtFinishBlockLines();
}

RtLayoutReport RtBlockPass::rtRelayoutChangedLines(std::int32_t firstInvalid) {
    const std::int32_t first = restartPiece(block_, firstInvalid);
    // Copied before startAt drops them. Index 0 here is piece `first` of the block, and the
    // terminator comes along at the end.
    const Pieces old(block_.lines.begin() + first, block_.lines.end());
    startAt(first);

    // Once a line starts where a valid one did, at the same height, all that follows is as it was.
    auto kept = std::find_if(old.rbegin(), old.rend(), isInvalid).base();
    // `kept` starts behind the last invalid piece and only moves forward. If valid lines began at
    // 60, 85 and 110 and a rebuilt line ends at 72, it goes on to 85; when the next line ends at
    // 85 and the height, area and paragraph start agree too, the rest is kept. Lines in table
    // cells never match.
    const auto resynchronised = [&] {
        while (kept != old.end() && kept->offset < state_.openOffset()) ++kept;
        const bool startsParagraph = (state_.previousFlags & (RtPiece::ParagraphEnd | RtPiece::AreaBreak)) != 0;
        return kept != old.end() && !kept->isTerminator() && kept->offset == state_.openOffset() &&
               kept->has(RtPiece::LineStart) && kept->has(RtPiece::ParagraphStart) == startsParagraph &&
               !state_.tableMode && kept->cellFlags == 0 && kept->area == state_.area.index &&
               kept->rect.top == state_.available.top;
    };
    bool restKept = false;
    while (!restKept && state_.openOffset() < length_) {
        buildLine();
        restKept = state_.openOffset() < length_ && resynchronised();
    }
    if (restKept) {
        // The terminator of the new lines makes way for the kept pieces, which bring their own.
        // The first of them thus lands at state_.record, where describeChange ends its count.
        block_.lines.pop_back();
        block_.lines.append({kept, old.end()});
    } else {
        buildEndLine();
    }
    rtFinishBlockLines();
    return describeChange(block_, old, first, state_.record);
}

void RtBlockPass::buildLine() {
    if (state_.previousFlags & RtPiece::ParagraphEnd) doc_.procs->layoutNotify(doc_, state_, RtLayoutPhase::Paragraph);
    // A refused line is discarded and built again. With 3 areas, 11 refusals are accepted and the
    // twelfth attempt stays where it is; lines in a table row have no such limit.
    for (std::size_t attempts = 0;; ++attempts) {
        // Set for each attempt, wherever the refused one left the walker.
        rtWalkerSetOffset(walker_, block_.begin + state_.openOffset());
        state_.remaining = length_ - state_.openOffset();
        if (doc_.lineLengthLimit > 0) state_.remaining = std::min(state_.remaining, doc_.lineLengthLimit);
        prepareTableCell();
        // Read after prepareTableCell, which may just have started a row.
        const bool inRow = state_.tableMode;
        const RtParInfo& paragraph = *walker_.paragraph;
        paragraph.parHooks.buildLine(doc_, state_);
        if (doc_.procs->lineFits(doc_, state_) || (attempts >= doc_.pageArea.parts.size() + kSpareAttempts && !inRow)) {
            const bool rightToLeft = rtParagraphDirection(doc_, paragraph) == kRtRightToLeft;
            const bool mirrored = rightToLeft && !doc_.currentSubref;
            const RtPieceLevels levels = rtPieceLevels(state_, rightToLeft);
            // Pieces are ordered only once the line has its place, and mirrored after that. In a
            // sub-document they are ordered but not mirrored.
            rtOrderLinePieces(state_.pieces(), {levels.begin(), levels.size()}, mirrored);
            if (mirrored) rtMirrorLinePieces(mirrorBounds(), state_.pieces());
            return leaveLine();
        }
        rtDiscardLine(state_);
    }
}

/// A line of a table row is mirrored within its own cell (as after a change of the system's direction), so that the
/// columns stay where they are; any other line within its page area.
RtRect RtBlockPass::mirrorBounds() const {
    if (state_.tableMode) return state_.table.cell;
    return state_.areaBounds.translated(rtRepeatedAreaIndex(doc_, state_.area.index).offset);
}

void RtBlockPass::prepareTableCell() {
    if (state_.tableMode) {
        rtLayoutTableCell(doc_, RtTableStep::NextLine, state_);
    } else if (walker_.paragraph->isTable() && state_.remaining > 0) {
        // The flag makes rtFinishBlockLines align the cells and keeps linesCanMove from shifting
        // the block. The test for remaining text keeps the empty line at the end of the text from
        // starting a row.
        block_.flags |= RtBlockFlag::HoldsTable;
        state_.continued.reset();
        rtApplyIndents(doc_, state_, state_.available, true);
        rtLayoutTableCell(doc_, RtTableStep::StartRow, state_);
        state_.table.firstPiece = state_.record;
    }
}

void RtBlockPass::leaveLine() {
    if (state_.tableMode && ((state_.previousFlags & RtPiece::ParagraphEnd) || state_.openOffset() == length_)) {
        // available.top carries a value both ways: the line's bottom goes in, and what the table
        // code leaves there becomes the bottom from which the next position is found.
        state_.available.top = state_.line.bottom;
        rtLayoutTableCell(doc_, RtTableStep::EndRow, state_);
        state_.line.bottom = state_.available.top;
    }
    rtNextLinePosition(doc_, state_);
}

/// An empty block has one line, and so has the place after a break that ends the text.
void RtBlockPass::buildEndLine() {
    // Only the last block of the text gets the extra line; after a break elsewhere, the next block
    // provides it. A last block with three characters, the third a paragraph end, gets a second,
    // empty line at offset 3.
    const bool endsWithBreak = (state_.previousFlags & RtPiece::AnyBreak) && block_.end == doc_.textSize;
    if (state_.record == 0 || (endsWithBreak && !doc_.has(RtAttr::NoEndLine))) buildLine();
}

void RtBlockPass::collapseHiddenBlock() {
    const RtPoint corner = state_.available.topLeft();
    // One piece without size covers the whole text of the block, so the next block can begin at
    // the same corner. As rtFinishBlockLines does not follow, the bounds, the terminator's place
    // and the last line are set here.
    const RtLineRecord piece{.flags = RtPiece::LineStart | RtPiece::LineEnd | RtPiece::ParagraphStart | RtPiece::Valid |
                                      RtPiece::Hidden,
                             .area = state_.area.index,
                             .rect = RtRect::at(corner, {})};
    rtNewPiece(state_, piece, length_);
    block_.flags |= RtBlockFlag::Hidden;
    block_.bounds = block_.lines.back().rect = piece.rect;
    block_.lastLine = piece;
}

void RtBlockPass::rtFinishBlockLines() {
    const auto pieces = std::span(block_.lines).first(block_.lines.size() - 1);
    // Needs at least one piece before the terminator, which buildEndLine ensures even for an empty
    // block.
    RtLineRecord& last = pieces.back();
    // True when the paragraph runs on into the next block. linesCanMove and passOnChange read this
    // flag from the last line to decide whether that block must be built again.
    const bool carriesOn = block_.end < doc_.textSize && !last.has(RtPiece::AnyBreak) && last.cellFlags == 0;
    rtSetFlag(last.flags, RtPiece::EndsBlockInParagraph, carriesOn);
    rtSetFlag(block_.flags, RtBlockFlag::EndsInParagraph, carriesOn);
    block_.lastLine = last;
    if (block_.has(RtBlockFlag::HoldsTable)) rtAlignTableCellLines(doc_, block_);

    // Copied again, because aligning the cells can move the piece that `last` refers to.
    block_.lastLine = last;
    block_.lines.back() = {.offset = static_cast<std::uint16_t>(length_),
                           .flags = RtPiece::Terminator,
                           .area = last.area,
                           .rect = RtRect::at(last.rect.bottomRight(), {})};
    block_.bounds = rtUnionPieces(pieces);
}

RtRange RtBlockPass::moveLines() {
    const InLayout busy{block_};
    // Tells the hooks that get the state that lines are being moved, not built; the text is not
    // loaded for this.
    state_.fitState = RtFitState::Moving;
    rtBeginBlockLayout(doc_, state_);
    const RtRange changed = rtShiftBlockLines();
    rtFinishBlockLines();
    doc_.procs->layoutNotify(doc_, state_, RtLayoutPhase::EndBlock);
    return changed;
}

RtRange RtBlockPass::rtShiftBlockLines() {
    // Starts as an empty range at the block's end and grows back to the first line that shifts. In
    // a block from 200 to 300, a first shift at offset 40 gives {240, 300}.
    RtRange changed{block_.end, block_.end};
    const auto placeLine = [&] {
        const auto pieces = state_.pieces();
        const RtLineRecord first = pieces.front();
        // The shift is measured from where the line stands now, so placing it again after a
        // refusal does not add up. From top 120 to 150 and from an area with left edge 50 to one
        // with 350, it is 300 across and 30 down.
        RtPoint shift{0, state_.available.top - first.rect.top};
        if (first.area != state_.area.index)
            shift.x = rtGetAreaRectangle(doc_, state_.area.index).left - rtGetAreaRectangle(doc_, first.area).left;
        if (shift != RtPoint{}) changed.begin = std::min(changed.begin, block_.begin + first.offset);
        for (RtLineRecord& piece : pieces) {
            piece.rect = piece.rect.translated(shift);
            piece.area = state_.area.index;
        }
        state_.line = pieces.front().rect;
        state_.line.right = pieces.back().rect.right;
    };
    while (state_.record + 1 < block_.lines.count()) {
        // The line is entered in the state as if it had just been built, before placeLine and
        // lineFits look at its pieces. The loop ends at the terminator, which is no line.
        state_.linePieces = rtGetLineSpan(block_, state_.record).pieceCount;
        state_.record += state_.linePieces;
        state_.previousFlags = state_.pieces().back().flags;
        placeLine();
        // After each refusal the line moves to the place the state now gives. Once there have been
        // as many refusals as the page has areas, it stays where it was put last.
        for (std::size_t attempts = doc_.pageArea.parts.size(); attempts > 0 && !doc_.procs->lineFits(doc_, state_);
             --attempts)
            placeLine();
        rtNextLinePosition(doc_, state_);
    }
    return changed;
}

} // namespace quillet
