/*
 * Moves the caret or the end of a selection for keyboard commands. Each move first brings its
 * starting point up to date, with the text laid out that far, and then finds a target. Moves by
 * character, word or line edge compute an offset and set the selection through placeCaret or
 * selectFromAnchor. Moves by line find a piece above or below and imitate a click on it, so that
 * the hit test picks the offset. `doc.selectAnchor` carries the fixed end of a selection from one
 * move to the next.
 */
#include "richtext/layout/query/CaretMovement.h"

#include "richtext/document/BlockLines.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/format/InsertionStyle.h"
#include "richtext/format/Lookup.h"
#include "richtext/layout/CharClass.h"
#include "richtext/layout/areas/PageAreas.h"
#include "richtext/layout/lines/LineBuilder.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/Caret.h"
#include "richtext/selection/HitTest.h"
#include "richtext/selection/Selection.h"
#include "richtext/selection/Tracking.h"

#include <algorithm>

namespace quillet {

namespace {

struct CaretPlace {
    RtOffset offset = 0;
    bool atLineEnd = false; ///< at a wrap, on the upper line
};

/// The selection point from which a move in `direction` starts, with its line and position up to date.
RtSelectPoint startingPoint(RtDocument& doc, bool extend, int direction) {
    const auto points = doc.selectPoints();
    RtSelectPoint point = points.front();
    // An extension starts at the outer end on the side it goes to: the greatest offset forwards,
    // the least backwards.
    if (extend)
        point = direction > 0 ? std::ranges::max(points, {}, &RtSelectPoint::offset)
                              : std::ranges::min(points, {}, &RtSelectPoint::offset);
    point.offset = std::clamp(point.offset, 0, doc.textSize);
    // The layout has to reach the offset before the point's line and position can be computed.
    rtLayoutToOffset(doc, point.offset);
    rtComputeSelectPoint(doc, point);
    return point;
}

CaretPlace lineEdge(RtDocument& doc, const RtSelectPoint& from, bool toEnd) {
    const RtTextBlock& block = rtFindTextBlock(doc, from.offset, RtBlockNeed::Lines);
    const RtLineSpan line = rtGetLineSpan(block, from.line);
    if (!toEnd) return {line.range.begin};
    const RtLineRecord& last = block.lines[line.firstPiece + line.pieceCount - 1];
    const bool endsCell = last.cellFlags != 0 && last.has(RtPiece::Tab);
    // The caret goes before the break, not after it, where it would be on the next line. For a
    // line with range 10 to 20 whose break is character 19, the search starts at 19 and goes back
    // if the caret may not stand there.
    if (last.has(RtPiece::AnyBreak) || endsCell) return {rtNextCharPosition(doc, line.range.end - 1, -1)};
    // At a wrap the end offset is also the start of the next line, so the flag tells the two
    // places apart. At the end of the text no line follows and the flag stays off.
    return {line.range.end, line.range.end < doc.textSize};
}

bool separatesWords(RtDocument& doc, RtOffset offset) {
    return rtGetCharInfo(doc, offset, RtCharClass::Punctuation) != 0;
}

// Leaves the current word, then passes the separators behind it: if characters 3 and 4 are
// separators, a start at 1 gives 5. Without a further word it ends at the text size.
RtOffset nextWordStart(RtDocument& doc, RtOffset offset) {
    while (offset < doc.textSize && !separatesWords(doc, offset)) ++offset;
    while (offset < doc.textSize && separatesWords(doc, offset)) ++offset;
    return rtNextCharPosition(doc, offset, 1);
}

// Looks at the character before the offset, so from the start of a word it goes on to the word
// before: with separators at 3 and 4, a start at 5 passes them and ends at 0.
RtOffset previousWordStart(RtDocument& doc, RtOffset offset) {
    while (offset > 0 && separatesWords(doc, offset - 1)) --offset;
    while (offset > 0 && !separatesWords(doc, offset - 1)) --offset;
    return offset;
}

void selectFromAnchor(RtDocument& doc, RtOffset anchor, RtOffset movingEnd, bool draw) {
    rtSetSelection(doc, std::min(anchor, movingEnd), std::max(anchor, movingEnd), 0,
                   draw ? RtDrawMode::Best : RtDrawMode::None);
    // The selection itself is stored in text order, so only the anchor tells which end moves.
    // rtMoveByChar and rtMoveByLine read it on the next key.
    doc.selectAnchor = anchor;
}

void placeCaret(RtDocument& doc, CaretPlace place, bool draw) {
    selectFromAnchor(doc, place.offset, place.offset, draw);
    if (place.atLineEnd) {
        // A caret on screen stands at the start of the lower line and has to go before the flag
        // moves it to the upper one; the dirty mark has its position computed anew.
        if (doc.has(RtAttr::CaretShown)) rtEraseCaret(doc);
        doc.selection.front().pointFlags |= RtPointFlag::AtLineEnd | RtPointFlag::Dirty;
    }
    if (draw) rtDrawCaret(doc, RtCaretVerb::Show);
}

void hideShownCaret(RtDocument& doc) {
    if (doc.has(RtAttr::CaretShown | RtAttr::CaretDrawn) && doc.selectCount == 0) rtEraseCaret(doc);
}

/// The first piece of the nearest line that lies wholly above or below `from`. In a table that passes over the
/// other cells of the row.
std::optional<RtLineRecord> neighbouringLine(RtDocument& doc, const RtSelectPoint& point, int direction) {
    // `point.line` is an index into this block's pieces, so the point must come fresh from
    // startingPoint.
    std::int32_t blockIndex = rtFindBlockIndex(doc.textBlocks, point.offset);
    const RtLineRecord from = doc.textBlocks[blockIndex].lines[point.line];
    for (std::int32_t index = point.line + direction;; index += direction) {
        // Repeats until a block has a piece at the index, so blocks without lines are passed over.
        // Going up, a block is entered at its last record, which may be the terminator that the
        // test below skips.
        while (!doc.textBlocks[blockIndex].lines.hasIndex(index)) {
            blockIndex += direction;
            if (!doc.textBlocks.hasIndex(blockIndex)) return std::nullopt;
            const RtTextBlock& block = rtFindTextBlock(doc, doc.textBlocks[blockIndex].begin, RtBlockNeed::Lines);
            index = direction > 0 ? 0 : block.lines.count() - 1;
        }
        const RtLineRecord& piece = doc.textBlocks[blockIndex].lines[index];
        const bool beyond = direction > 0 ? piece.rect.top >= from.rect.bottom : piece.rect.bottom <= from.rect.top;
        // A piece in another area counts whatever its height on the page, because the next column
        // may start above the line that is left.
        if (!piece.isTerminator() && piece.rect.height() > 0 && (beyond || piece.area != from.area)) return piece;
    }
}

} // namespace

void rtMoveCaret(RtDocument& doc, RtCaretMove move, bool extend, bool draw) {
    const bool forward = move == RtCaretMove::TextEnd || move == RtCaretMove::LineEnd || move == RtCaretMove::NextWord;
    const RtSelectPoint from = startingPoint(doc, extend, forward ? 1 : -1);
    CaretPlace target;
    switch (move) {
    case RtCaretMove::TextStart: break;
    case RtCaretMove::TextEnd: target.offset = doc.textSize; break;
    case RtCaretMove::LineStart:
    case RtCaretMove::LineEnd: target = lineEdge(doc, from, forward); break;
    case RtCaretMove::NextWord: target.offset = nextWordStart(doc, from.offset); break;
    case RtCaretMove::PreviousWord: target.offset = previousWordStart(doc, from.offset); break;
    // An unknown move leaves the selection alone and only refreshes the insertion style.
    default: return rtUpdateInsertionStyle(doc);
    }

    hideShownCaret(doc);
    const RtRange selected = rtGetSelection(doc);
    // The end opposite to the move stays fixed: from a selection of 10 to 20, a move forwards
    // keeps 10 and a move backwards keeps 20. The line-end flag applies to a caret alone and is
    // dropped here.
    if (extend)
        selectFromAnchor(doc, forward ? selected.begin : selected.end, target.offset, draw);
    else
        placeCaret(doc, target, draw);
}

RtOffset rtNextCharPosition(RtDocument& doc, RtOffset offset, int direction) {
    const std::uint32_t passed =
        RtCharClass::Continuation | (doc.has(RtAttr::JoinLineFeed) ? RtCharClass::LineBreak : 0);
    const auto isNoPlace = [&](RtOffset at) {
        return rtGetCharInfo(doc, at, passed | RtCharClass::OptionalHyphen) != 0 ||
               (doc.has(RtAttr::HideHiddenText) && rtGetStyleAtOffset(doc, at).has(RtStyleItem::Hidden));
    };
    // Both ends of the text are accepted without a test, which also ends the search. If the caret
    // may not stand at 7 or 8, a start at 7 gives 9 forwards and 6 backwards.
    offset = std::clamp(offset, 0, doc.textSize);
    while (offset > 0 && offset < doc.textSize && isNoPlace(offset)) offset += direction < 0 ? -1 : 1;
    return offset;
}

/// The arrow keys go the way the text shows: within text read right to left, the right arrow goes back to the
/// character before.
int shownDelta(RtDocument& doc, bool extend, int delta) {
    const RtSelectPoint point = startingPoint(doc, extend, delta);
    const RtTextBlock& block = rtFindTextBlock(doc, point.offset, RtBlockNeed::Lines);
    if (!block.lines.hasIndex(point.line)) return delta;
    return block.lines[point.line].has(RtPiece::RightToLeft) ? -delta : delta;
}

RtOffset rtMoveByChar(RtDocument& doc, int delta, RtModifiers modifiers, bool draw) {
    const bool extend = (modifiers & RtSelect::Extend) != 0;
    delta = shownDelta(doc, extend, delta);
    if (modifiers & RtSelect::WordMove) {
        rtMoveCaret(doc, delta > 0 ? RtCaretMove::NextWord : RtCaretMove::PreviousWord, extend, draw);
        return rtGetInsertionOffset(doc);
    }
    hideShownCaret(doc);
    if (extend) {
        auto [anchor, movingEnd] = rtGetSelection(doc);
        // An anchor beyond the selection's start means that the start is the moving end. With
        // anchor 20 and a selection of 10 to 20, a step of +1 shrinks it to 11 to 20.
        if (doc.selectAnchor > anchor) std::swap(anchor, movingEnd);
        selectFromAnchor(doc, anchor, rtNextCharPosition(doc, movingEnd + delta, delta), draw);
    } else {
        placeCaret(doc, {rtNextCharPosition(doc, rtGetInsertionOffset(doc) + delta, delta)}, draw);
    }
    return rtGetInsertionOffset(doc);
}

void rtMoveByLine(RtDocument& doc, RtModifiers modifiers, int direction) {
    const bool extend = (modifiers & RtSelect::Extend) != 0;
    // A selection that is being extended grows or shrinks at the end away from its anchor.
    const int side = doc.selectAnchor > rtGetSelection(doc).begin ? -1 : 1;
    const RtSelectPoint from = startingPoint(doc, extend, side);
    const RtTextBlock& block = rtFindTextBlock(doc, from.offset, RtBlockNeed::Lines);
    const std::int32_t fromArea = block.lines[from.line].area;
    std::int32_t x = rtGetLineBounds(block, from).x;
    const auto line = neighbouringLine(doc, from, direction);
    if (!line) return;

    if (line->area != fromArea) {
        const RtRect area = rtGetAreaRectangle(doc, line->area);
        // Keeps the distance from the area's left edge, limited to the new area. From x 130 in an
        // area starting at 100 to one from 300 to 320, 330 is cut to 319.
        x = std::max(std::min(x - rtGetAreaRectangle(doc, fromArea).left + area.left, area.right - 1), area.left);
    }
    const RtPoint click = rtPointToWindow(doc, {x, line->rect.center().y});
    const RtModifiers keys = (extend ? RtSelect::Extend | RtSelect::Keyboard : 0) | RtSelect::NoHooks;
    // Press and release together make one complete click; with the extend key it moves the
    // selection's end instead of placing a caret.
    rtTrackClick(doc, click, RtTrackPhase::Press, keys);
    rtTrackClick(doc, click, RtTrackPhase::Release, keys);
}

} // namespace quillet
