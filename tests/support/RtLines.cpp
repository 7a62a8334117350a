/*
 * Lays out a document and turns its line records into values that a test can compare or print. A
 * block keeps a line as one or more pieces; these are joined into whole lines, from which the
 * string form is built. The setters at the end prepare paragraph formats and pages before that.
 */
#include "support/RtLines.h"

#include "richtext/document/Areas.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Settings.h"
#include "richtext/format/ParFormats.h"
#include "richtext/layout/BlockLayout.h"
#include "richtext/layout/lines/LineBuilder.h"

namespace quillet::test {

void PrintTo(const LaidOutLine& line, std::ostream* out) {
    *out << '[' << line.range.begin << ", " << line.range.end << ") area " << line.area << " y " << line.rect.top
         << ".." << line.rect.bottom;
    for (const RtLineRecord& piece : line.pieces)
        *out << " {" << piece.offset << ": x " << piece.rect.left << ".." << piece.rect.right << std::hex << " flags "
             << piece.flags << " cell " << piece.cellFlags << std::dec << '}';
}

std::vector<LaidOutLine> linesOf(RtDocument& doc) {
    // A later block can send the end of an earlier one to the next page.
    for (RtTextBlock& block : doc.textBlocks) rtLayoutBlocks(doc, block);
    std::vector<LaidOutLine> lines;
    for (const RtTextBlock& block : doc.textBlocks) {
        // The index counts pieces, not lines, so it moves on by the size of each line until it
        // meets the terminator record.
        for (std::int32_t piece = 0; !block.lines[piece].isTerminator();) {
            const RtLineSpan span = rtGetLineSpan(block, piece);
            const auto first = block.lines.begin() + piece;
            LaidOutLine line{span.range, first->rect, first->area, {first, first + span.pieceCount}};
            // Top, bottom and left stay those of the first piece.
            line.rect.right = line.pieces.back().rect.right;
            lines.push_back(std::move(line));
            piece += span.pieceCount;
        }
    }
    return lines;
}

std::string wrapped(RtDocument& doc) {
    std::string text;
    for (const LaidOutLine& line : linesOf(doc)) {
        for (const char16_t unit : rtGetText(doc, line.range)) text += unit < 0x80 ? static_cast<char>(unit) : '?';
        text += '|';
    }
    // The bar after the last line goes, so there must be at least one line: "ab " and "cd" give
    // "ab |cd".
    text.pop_back();
    return text;
}

void setParagraph(RtDocument& doc, RtRange range, const RtParInfo& format, RtFieldSet<RtParField> fields) {
    rtSetParInfo(doc, range, format, RtParMask::of(fields));
}

void paginate(RtDocument& doc, std::vector<RtRect> parts, std::int32_t gap) {
    RtDocFormat format = doc.format;
    // This replaces all format flags that the document had.
    format.formatFlags = RtFormatFlag::RepeatV;
    format.repeatGapV = gap;
    rtSetDocFormat(doc, format, true);
    RtShape page{.parts = std::move(parts)};
    // The bounds are derived from the parts, so this follows their assignment and precedes the use
    // of the shape.
    rtRecalcShapeBounds(page);
    rtSetAreaShapes(doc, nullptr, &page, nullptr);
}

} // namespace quillet::test
