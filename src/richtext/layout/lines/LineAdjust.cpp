/*
 * Finishes a built line by adding the vertical room its paragraph asks for and then justifying its
 * pieces within the line's insets. `rtAdjustLine` drives both steps and changes the piece
 * rectangles in place. Width added or taken by full justification is also stored in each piece's
 * `measure` word, which `rtEncodeExtra` writes and `rtDecodeExtra` reads back. Scaling of
 * paragraph measures stands apart from this.
 */
#include "richtext/layout/lines/LineAdjust.h"

#include "platform/os/Fixed.h"
#include "richtext/document/Document.h"
#include "richtext/document/Geometry.h"
#include "richtext/layout/lines/LineHeight.h"
#include "richtext/table/Borders.h"

#include <algorithm>
#include <cstdlib>

namespace quillet {

namespace {

using Pieces = std::span<RtLineRecord>;

struct Extras {
    std::int32_t above = 0;
    std::int32_t below = 0;
};

/// The room that the paragraph wants around a line. A row's spacing and borders are the table layout's business.
Extras verticalExtras(RtDocument& doc, const RtLayoutState& state, Pieces line, std::int32_t height,
                      const RtParInfo& paragraph) {
    // Spacing is a factor on the line's height: 1.5 on a height of 20 adds 10 above, and 0.5 gives
    // -10.
    Extras extras;
    if (paragraph.lineSpacing > 0)
        extras.above = rtBoundedDistance(fixedMultiply(height, paragraph.lineSpacing) - height);
    if (line.front().cellFlags != 0) return extras;

    if (line.front().has(RtPiece::ParagraphStart)) extras.above += rtBoundedDistance(paragraph.spaceBefore);
    if (line.back().has(RtPiece::ParagraphEnd)) extras.below += rtBoundedDistance(paragraph.spaceAfter);
    if (paragraph.table.tableBorder != 0) {
        if (const auto box = rtGetBorderBox(doc, *state.block, line.front())) {
            extras.above += rtBoundedDistance(box->topExtent) + rtBorderThickness(box->border, RtBorderSide::Top);
            extras.below += rtBoundedDistance(box->bottomExtent) + rtBorderThickness(box->border, RtBorderSide::Bottom);
        }
    }
    return extras;
}

void addExtras(RtLayoutState& state, Pieces pieces, RtRect& lineRect, Extras extras) {
    // Negative extras can shrink a line to nothing but never below: a height of 20 with extras of
    // -30 loses only 20.
    const std::int32_t total = std::max(extras.above + extras.below, -pieces.front().rect.height());
    for (RtLineRecord& piece : pieces) {
        piece.rect.bottom += total;
        piece.descent = static_cast<std::int16_t>(piece.descent + extras.below);
    }
    lineRect.bottom += total;
    // Holds the whole growth, the part below included.
    state.extraAbove = total;
    state.extraBelow = extras.below;
}

/// Shares `room` out among the pieces after the last tab, in proportion to their widths.
void spread(Pieces pieces, std::int32_t room) {
    const auto lastTab = std::find_if(pieces.rbegin(), pieces.rend(), [](auto& p) { return p.has(RtPiece::Tab); });
    // The base of the reverse iterator is the piece just after the tab, or the first piece when
    // there is no tab.
    pieces = Pieces{lastTab.base(), pieces.end()};
    const auto stretchable = [&](std::size_t i) {
        // A piece that ends at a stop and follows another such piece keeps its width, as an object
        // does.
        const bool betweenStops = i > 0 && pieces[i].has(RtPiece::EndsAtStop) && pieces[i - 1].has(RtPiece::EndsAtStop);
        return betweenStops || (pieces[i].measure & RtPieceMeasure::Object) ? 0 : pieces[i].rect.width();
    };
    std::int64_t total = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) total += stretchable(i);
    if (total <= 0) return;

    std::int64_t passed = 0;
    std::int32_t given = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        passed += stretchable(i);
        // Each share is the running total less what was already given, so rounding never loses a
        // unit: a room of 10 over three widths of 30 gives 3, 3 and 4. A negative room narrows the
        // pieces in the same way.
        const auto share = static_cast<std::int32_t>(room * passed / total) - given;
        pieces[i].rect.left += given;
        given += share;
        pieces[i].rect.right += given;
        // Pieces without a share keep their word, so an object's mark survives.
        if (share != 0) pieces[i].measure = rtEncodeExtra(share);
    }
}

// Only a line that runs on within its block is spread; one that ends at a break, the block's end
// or the text's end is not. `last` must be an element of the block's own array, because its index
// leads to the next piece.
bool mayBeSpread(const RtDocument& doc, const RtLayoutState& state, const RtLineRecord& last) {
    if (last.has(RtPiece::AnyBreak) || (last.cellFlags != 0 && last.has(RtPiece::Tab))) return false;
    const RtTextBlock& block = *state.block;
    const std::int32_t next = block.lines.indexOf(last) + 1;
    const RtOffset end = block.lines.hasIndex(next) ? block.begin + block.lines[next].offset : block.end;
    return end < std::min(block.end, doc.textSize);
}

} // namespace

std::uint16_t rtEncodeExtra(std::int32_t amount) {
    // The sign goes into a bit of its own, and amounts beyond the mask are cut to it, so decoding
    // then yields the limit.
    const std::int32_t size = std::min<std::int32_t>(std::abs(amount), RtPieceMeasure::AmountMask);
    return static_cast<std::uint16_t>(amount < 0 ? size | RtPieceMeasure::Negative : size);
}

std::int32_t rtDecodeExtra(std::uint16_t measure) {
    // With either of these bits set, the word does not hold an added width.
    if (measure & (RtPieceMeasure::TabIndex | RtPieceMeasure::Object)) return 0;
    const std::int32_t size = measure & RtPieceMeasure::AmountMask;
    return (measure & RtPieceMeasure::Negative) ? -size : size;
}

void rtAdjustLine(RtDocument& doc, RtLayoutState& state, Pieces pieces, RtRect& lineRect, const RtParInfo& paragraph) {
    if (pieces.empty()) return;
    if (!state.suppressExtras) {
        // Beside an exclusion the pieces are only a part of the line, and every part needs the same extras.
        const Pieces line = state.linePieces > 0 ? state.pieces() : pieces;
        addExtras(state, pieces, lineRect, verticalExtras(doc, state, line, pieces.front().rect.height(), paragraph));
    }

    // Both distances are measured inside the cell insets and turn negative when the pieces stick
    // out.
    const std::int32_t freeRight = lineRect.right - state.table.insetRight - pieces.back().rect.right;
    const std::int32_t freeLeft = pieces.front().rect.left - (lineRect.left + state.table.insetLeft);
    const bool inCell = pieces.front().cellFlags != 0;
    std::int32_t shift = 0;
    // In a cell the table's setting decides; elsewhere an override in the state goes before the
    // paragraph's own.
    switch (inCell ? static_cast<RtJustification>(state.table.justification)
                   : state.justification.value_or(paragraph.justification)) {
    case RtJustification::Left: shift = -freeLeft; break;
    // With 10 free on the left and 50 on the right the shift is 20, which leaves 30 on each side.
    case RtJustification::Center: shift = (freeRight - freeLeft) / 2; break;
    case RtJustification::Right: shift = freeRight; break;
    case RtJustification::Full:
        // The pieces take up the free room themselves, so `shift` stays 0.
        if (freeRight != 0 && mayBeSpread(doc, state, pieces.back())) spread(pieces, freeRight);
        break;
    case RtJustification::ForceLeft:
    case RtJustification::ForceRight: break;
    }
    for (RtLineRecord& piece : pieces) rtOffsetRect(piece.rect, shift, 0);
}

// Indents and tab stops are positions and scale about the document's origin, while plain distances
// scale about 0. `lineSpacing` is left alone because it is a factor, not a length.
void rtScaleParInfo(const RtDocument& doc, RtParInfo& paragraph, std::int16_t numerator, std::int16_t denominator) {
    const std::int32_t factor = rtScaleFactor(numerator, denominator);
    for (std::int32_t* indent : {&paragraph.leftIndent, &paragraph.rightIndent, &paragraph.firstIndent})
        *indent = rtScaleValue(factor, doc.scaleOrigin.x, *indent);
    for (RtTab& tab : paragraph.usedTabs()) tab.tabPosition = rtScaleValue(factor, doc.scaleOrigin.x, tab.tabPosition);
    for (std::int32_t* distance :
         {&paragraph.extraLeftIndent, &paragraph.extraRightIndent, &paragraph.defaultTabSpacing, &paragraph.spaceBefore,
          &paragraph.spaceAfter, &paragraph.extraLeading, &paragraph.leading, &paragraph.minLineHeight})
        *distance = rtScaleValue(factor, 0, *distance);
}

} // namespace quillet
