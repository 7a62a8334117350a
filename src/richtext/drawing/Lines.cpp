#include "richtext/drawing/Lines.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/drawing/Device.h"
#include "richtext/drawing/DrawPosition.h"
#include "richtext/drawing/Primitives.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/layout/CharClass.h"
#include "richtext/layout/lines/LineAdjust.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/Subref.h"
#include "richtext/subdoc/SubrefLayout.h"
#include "richtext/subdoc/SubrefStack.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

constexpr std::int32_t kLeastOverhang = 8;
constexpr std::uint32_t kFrameColor = 0xC0C0C0;

const RtLineRecord& pieceAfter(const RtLineRecord& piece) {
    return (&piece)[1];
}

/// A hidden piece at the end of a line is not marked as its last.
bool endsLine(const RtLineRecord& piece) {
    return piece.has(RtPiece::LineEnd) || pieceAfter(piece).has(RtPiece::LineStart);
}

bool endsRow(const RtLineRecord& piece) {
    const RtLineRecord& next = pieceAfter(piece);
    const bool rowGoesOn = piece.cellFlags != 0 && next.cellFlags != 0 && !piece.has(RtPiece::ParagraphEnd);
    return next.isTerminator() || (endsLine(piece) && !rowGoesOn);
}

RtRow makeRow(RtTextBlock& block, std::span<const RtLineRecord> pieces) {
    RtRect bounds = pieces.front().rect;
    for (const RtLineRecord& piece : pieces) {
        bounds = {std::min(bounds.left, piece.rect.left), std::min(bounds.top, piece.rect.top),
                  std::max(bounds.right, piece.rect.right), std::max(bounds.bottom, piece.rect.bottom)};
    }
    return {
        &block, pieces, {block.begin + pieces.front().offset, block.begin + pieceAfter(pieces.back()).offset}, bounds};
}

/// How many of a piece's units are drawn: not the control character that ends it, nor the blanks that end a line.
RtOffset rtVisibleLength(RtDocument& doc, RtStyleWalker& walker, const RtTextBlock& block, const RtLineRecord& piece) {
    RtOffset length = pieceAfter(piece).offset - piece.offset;
    if (walker.style->groupExtra != 0) return length;
    const auto endsWith = [&](std::uint32_t classes) {
        return length > 0 && walker.style->procs.charInfo(doc, walker, block.view(), block.begin,
                                                          piece.offset + length - 1, classes) != 0;
    };
    if (!piece.has(RtPiece::LineEnd | RtPiece::EndsAtStop)) return endsWith(RtCharClass::Control) ? length - 1 : length;
    while (endsWith(RtCharClass::Blank)) --length;
    return length;
}

RtDrawPosition positionOf(const RtDocument& doc, const RtLineRecord& piece) {
    const RtRect rect = rtRectToWindow(doc, piece.rect);
    const std::int32_t descent = rtScaleLength(doc, piece.descent);
    const RtPoint pen{rect.left, rect.bottom - descent};
    // The `measure` of a piece that ends at a tab names the tab instead.
    const std::int32_t extra = piece.has(RtPiece::Tab) ? 0 : rtDecodeExtra(piece.measure);
    return {pen, pen, rect.height() - descent, descent, extra, piece.flags};
}

/// Calls `visit` with each row of a block, which is laid out first; with none when it is hidden or lies below the
/// pages.
template <class Visit>
void forEachRow(RtDocument& doc, RtTextBlock& block, Visit visit) {
    RtTextBlock& laidOut = block.length() > 0 ? rtFindTextBlock(doc, block.begin, RtBlockNeed::Lines) : block;
    if (laidOut.has(RtBlockFlag::Hidden | RtBlockFlag::BelowPage)) return;

    const std::span<const RtLineRecord> pieces{laidOut.lines};
    for (std::size_t first = 0, last = 0; last + 1 < pieces.size() && !pieces[last].isTerminator(); ++last) {
        if (!endsRow(pieces[last])) continue;
        visit(makeRow(laidOut, pieces.subspan(first, last + 1 - first)));
        first = last + 1;
    }
}

void rtDrawSubdocLines(RtDocument& doc, RtDrawMode drawMode) {
    for (RtTextBlock& block : doc.textBlocks) rtDrawRows(doc, rtBlockRows(doc, block), drawMode);
}

/// Whether the program is asked to draw over the entered sub-document. Most parts of an equation are slots, whose text
/// is all there is to them on paper.
bool programDrawsOver(const RtDocument& doc, const RtSubrefItem& item) {
    return !item.setting || item.setting->marksPaper || doc.customData.count() > 0 || !rtDecorationPort(doc).isPaper();
}

void rtDrawEmbedFrame(RtDocument& doc, const RtRect& frame) {
    rtFrameRectColor(doc.device, rtRectToWindow(doc, frame), kFrameColor);
}

/// Parts that can be typed in show their frames along with the other invisibles.
void rtDrawSubref(RtDocument& doc, RtStyleWalker& walker, RtSubref& subref, const RtLineRecord& piece,
                  RtDrawPosition& position, RtDrawMode drawMode) {
    RtSubrefItem& item = subref.item();
    if (!item.setting)
        item.frame = {piece.rect.left + item.insetLeft, piece.rect.top, piece.rect.right - item.insetRight,
                      piece.rect.bottom};
    if (!subref.isPassThrough() && doc.has(RtAttr::ShowInvisibles) && !doc.has(RtAttr::Printing))
        rtDrawEmbedFrame(doc, item.box);

    const RtSubrefScope inside{doc, subref};
    if (!item.setting || !item.setting->hidesText) rtDrawSubdocLines(doc, drawMode);
    position.to.x = rtRectToWindow(doc, piece.rect).right;
    if (!programDrawsOver(doc, item)) return;

    // The hook may leave the port as it likes: it gets its state back here.
    const gfx::SavedPortState saved{rtDevicePort(doc.device)};
    walker.style->procs.prepare(doc, *walker.style, *walker.font, nullptr, walker.effectiveMark);
    const RtPoint offset = rtDrawingOffset(doc);
    doc.procs->drawSubref(doc, position, item.frame.translated(offset), offset, walker);
}

void drawLeader(RtDocument& doc, RtStyleWalker& walker, const RtLineRecord& piece, const RtDrawPosition& position) {
    const RtParInfo& paragraph = *walker.paragraph;
    const int index = piece.measure & RtPieceMeasure::AmountMask;
    const RtTab tab =
        (piece.measure & RtPieceMeasure::TabIndex) && index < paragraph.tabCount ? paragraph.tab(index) : RtTab{};
    const RtRect gap{position.to.x, position.from.y - position.ascent, rtRectToWindow(doc, piece.rect).right,
                     position.from.y};
    paragraph.parHooks.drawLeader(doc, walker, tab, gap);
}

void drawPiece(RtDocument& doc, RtStyleWalker& walker, RtTextBlock& block, const RtLineRecord& piece,
               RtDrawMode drawMode) {
    doc.procs->loadText(doc, block);
    const std::u16string_view text = block.view().substr(piece.offset, pieceAfter(piece).offset - piece.offset);
    RtDrawPosition position = positionOf(doc, piece);

    if (RtSubref* subref = text.starts_with(kRtSubrefChar) ? rtBlockSubrefAt(block, piece.offset) : nullptr) {
        rtDrawSubref(doc, walker, *subref, piece, position, drawMode);
    } else if (piece.measure == RtPieceMeasure::Object) {
        rtDrawEmbedFrame(doc, piece.rect);
    } else if (const RtOffset length = rtVisibleLength(doc, walker, block, piece);
               length > 0 || piece.has(RtPiece::Hyphenated)) {
        walker.style->procs.draw(doc, walker, block.view(), piece.offset, length, position, drawMode);
    }
    doc.procs->pieceDrawn(doc, walker, text, position, drawMode);
    if (piece.has(RtPiece::Tab) && !walker.paragraph->isTable()) drawLeader(doc, walker, piece, position);
}

/// Calls `visit` with a walker, started from `start`, on each piece of the rows that is not hidden, and tells it
/// whether that is the first such piece of its line.
template <class Visit>
void forEachPiece(std::span<const RtRow> rows, const RtStyleWalker& start, Visit visit) {
    RtStyleWalker walker = start;
    for (const RtRow& row : rows) {
        bool firstOfLine = true;
        for (const RtLineRecord& piece : row.pieces) {
            if (!piece.has(RtPiece::Hidden)) {
                rtWalkerSetOffset(walker, row.block->begin + piece.offset);
                visit(walker, *row.block, piece, std::exchange(firstOfLine, false));
            }
            firstOfLine = firstOfLine || endsLine(piece);
        }
    }
}

bool showsHighlight(const RtDocument& doc) {
    // A sub-document that is selected as a whole is covered by the highlight of its anchor.
    return doc.selectCount != 0 && doc.selection[0].subref == doc.currentSubref &&
           !doc.has(RtAttr::Inactive | RtAttr::Printing);
}

} // namespace

RtRect RtRow::reach() const {
    return bounds.inset(0, -std::max(kLeastOverhang, bounds.height() / 2));
}

RtRows rtBlockRows(RtDocument& doc, RtTextBlock& block) {
    RtRows rows;
    forEachRow(doc, block, [&](const RtRow& row) { rows.push_back(row); });
    return rows;
}

void rtDrawRows(RtDocument& doc, std::span<const RtRow> rows, RtDrawMode drawMode) {
    if (rows.empty()) return;
    // Placing the root text's blocks places their sub-documents at every depth, so a sub-document that is drawn
    // already stands at its anchor.
    if (!doc.currentSubref) {
        const RtTextBlock* placed = nullptr;
        for (const RtRow& row : rows)
            if (std::exchange(placed, row.block) != row.block && !rtBlockSubrefsPlaced(doc, *row.block))
                rtPlaceBlockSubrefs(doc, *row.block);
    }

    const RtPoint offset = rtDrawingOffset(doc);
    // Each pass walks the same styles from the same place, so the walker is prepared once and copied.
    const RtStyleWalker start = rtPrepareWalker(doc, rows.front().range.begin, true);
    const auto decorate = [&](RtDecorVerb verb) {
        forEachPiece(rows, start,
                     [&](RtStyleWalker& walker, RtTextBlock& block, const RtLineRecord& piece, bool firstOfLine) {
                         if (firstOfLine || verb == RtDecorVerb::Highlight)
                             walker.paragraph->parHooks.drawDecor(doc, walker, block, piece, offset, verb);
                     });
    };
    // In a text of one paragraph every piece has the walker's format, which may leave no fill or border to draw.
    const RtParProcs& hooks = start.paragraph->parHooks;
    const bool oneParagraph = doc.parRuns.size() <= 2;
    const bool decorated = !oneParagraph || !hooks.decorates || hooks.decorates(doc, *start.paragraph);
    if (decorated) decorate(RtDecorVerb::Fill);
    forEachPiece(rows, start, [&](RtStyleWalker& walker, RtTextBlock& block, const RtLineRecord& piece, bool) {
        drawPiece(doc, walker, block, piece, drawMode);
    });
    if (decorated) decorate(RtDecorVerb::Borders);
    if (showsHighlight(doc)) decorate(RtDecorVerb::Highlight);
}

} // namespace quillet
