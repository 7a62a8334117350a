/*
 * Answers how wide or high a text would be, by laying out its real document at a trial width and
 * asking the engine for the result. The widths come from a layout at unlimited width, the heights
 * and page breaks from one at the caller's width. The trial width is set on the document itself
 * and not put back here, so a caller that draws afterwards should set the width it needs.
 */
#include "model/text/MFormattedText.h"
#include "model/text/TextDocuments.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Errors.h"
#include "richtext/document/Settings.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/layout/query/RangeBounds.h"
#include "richtext/subdoc/SubrefStack.h"

namespace quillet {
namespace {

constexpr std::int32_t kRoomForCaret = 2;

// These characters belong to no word, while those in `endsWordAfter` stay at the end of the word
// before them, as a hyphen does at a line break.
bool endsWordBefore(char16_t unit) {
    constexpr std::u16string_view kBlanks = u" \t\r\n\u2028\u2029";
    return kBlanks.find(unit) != std::u16string_view::npos;
}

bool endsWordAfter(char16_t unit) {
    return unit == u'-' || unit == u'\u00AD';
}

} // namespace

void MFormattedText::setLayoutWidth(std::int32_t width) {
    if (!hasDocument()) return;
    const BusyScope busy{*this};
    setTextAreaWidth(*document_, width);
}

void MFormattedText::applyWidth(RtDocument& doc, std::int32_t width) {
    // A text that does not wrap keeps its width, whatever width the measuring methods ask for.
    if (!doc.has(RtAttr::NoWrap)) setLayoutWidth(width);
}

void MFormattedText::setNoWrap(bool noWrap) {
    const FormattedTextAccess doc{this};
    if (!doc) return;
    const RtTextScope root{*doc};
    // The attributes are read, changed in one flag and written back whole, so the others are
    // preserved.
    std::uint32_t attributes = rtGetAttributes(*doc);
    rtSetFlag(attributes, RtAttr::NoWrap, noWrap);
    rtSetAttributes(*doc, attributes);
}

std::int32_t MFormattedText::getNaturalWidth() {
    const FormattedTextAccess doc{this};
    if (!doc) return 0;
    const RtTextScope root{*doc};
    applyWidth(*doc, kUnlimitedTextWidth);
    return rtGetRangeBounds(*doc, RtRange{0, doc->textSize}).rect.width() + kRoomForCaret;
}

std::int32_t MFormattedText::getWidestWordWidth() {
    const FormattedTextAccess doc{this};
    if (!doc) return 0;
    const RtTextScope root{*doc};
    applyWidth(*doc, kUnlimitedTextWidth);
    const std::u16string text = rtGetText(*doc);
    std::int32_t widest = 0;
    const auto measure = [&](std::size_t start, std::size_t end) {
        // Neighbouring blanks, or a blank at either end, produce empty pieces, which are not
        // measured.
        if (start == end) return;
        const RtRange word{static_cast<RtOffset>(start), static_cast<RtOffset>(end)};
        widest = std::max(widest, rtGetRangeBounds(*doc, word).rect.width());
    };
    std::size_t start = 0;
    // Cuts the text where a line could break. In "well-known fact" the pieces are 0 to 5 with the
    // hyphen, 5 to 10, and 11 to 15 without the blank.
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (endsWordBefore(text[at])) {
            measure(start, at);
            start = at + 1;
        } else if (endsWordAfter(text[at])) {
            measure(start, at + 1);
            start = at + 1;
        }
    }
    measure(start, text.size());
    return widest > 0 ? widest + kRoomForCaret : 0;
}

std::int32_t MFormattedText::heightForWidth(std::int32_t width) {
    const std::int32_t height = getDocumentHeight(width);
    // One unit is added to a real height, but zero stays zero so that callers can still recognise
    // a text without height.
    return height > 0 ? height + 1 : 0;
}

std::int32_t MFormattedText::getDocumentHeight(std::int32_t width) {
    constexpr std::int32_t kOneLine = 12;
    const FormattedTextAccess doc{this};
    if (!doc) return 0;
    try {
        const RtTextScope root{*doc};
        applyWidth(*doc, width);
        return rtGetDocHeight(*doc);
    } catch (const Failure&) {
        // A layout that fails counts as one line, so the caller still gets a usable height.
        return kOneLine;
    }
}

std::int32_t MFormattedText::pageBreakTop(std::int32_t width, std::int32_t position) {
    constexpr std::int32_t kLeastPiece = 72;
    if (position < kLeastPiece) return 0;
    const FormattedTextAccess doc{this};
    if (!doc) return 0;
    const RtTextScope root{*doc};
    applyWidth(*doc, width);
    // Finds the character at that depth and returns the top of its line, so that a break there
    // cuts no line in half: position 500 in a line from 490 to 504 gives 490. Zero is returned for
    // positions under 72 or when there is no document.
    return rtGetCharRect(*doc, rtPointToOffset(*doc, {1, position})).rect.top;
}

} // namespace quillet
