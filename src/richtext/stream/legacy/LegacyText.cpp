/*
 * Converts 8-bit text by the font of each character, and gives fonts from old streams their
 * present names. Bytes are first widened to units; rtConvertLegacyText then replaces each unit
 * from the table of the font that applies at its offset. The table of an equation font is found by
 * altName, where rtMapOldFontName keeps the old name, so names are to be mapped before text is
 * converted.
 */
#include "richtext/stream/legacy/LegacyText.h"

#include "richtext/document/Document.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/stream/TextBytes.h"
#include "richtext/stream/legacy/LegacyTables.h"

namespace quillet {
namespace {

constexpr std::u16string_view kEquationFont = u"DUDU";
constexpr std::u16string_view kTextFont = u"Palatino";
constexpr std::u16string_view kSymbolFontStem = u"Quillet";
constexpr std::u16string_view kSymbolFont = u"Quillet Regular";
constexpr std::int32_t kVersionWithoutEquationFonts = 0x40004;
constexpr std::size_t kCharsetMatchValue = 3;
constexpr std::size_t kByteValues = 0x100;

bool beginsWith(std::u16string_view name, std::u16string_view start) {
    return rtEqualIgnoringCase(name.substr(0, start.size()), start);
}

RtLegacyTable tableOf(const RtFontInfo& font) {
    if (beginsWith(font.altName, kEquationFont)) return rtEquationFontTable(font.altName[kEquationFont.size()]);
    // A nonzero match value takes precedence over the font's own charset.
    const std::int32_t matched = font.matchValues[kCharsetMatchValue];
    return rtCharsetTable(static_cast<RtCharset>(matched != 0 ? matched : font.charset));
}

} // namespace

void rtBytesToUnicode(ByteSpan bytes, RtText& units, const RtFontInfo&) {
    units.append(rtDecodeStoredText(bytes));
}

void rtUnicodeToBytes(std::u16string_view units, RtBytes& bytes, const RtFontInfo&) {
    // Only the low byte survives: 0x0141 becomes 0x41.
    for (const char16_t unit : rtStripMarker(std::u16string(units))) bytes.push_back(static_cast<std::uint8_t>(unit));
}

char16_t rtLegacyCharacter(char16_t unit, const RtFontInfo& font) {
    const RtLegacyTable table = tableOf(font);
    // A table covers the top of the byte range. With 128 entries first is 0x80, so 0x85 takes
    // entry 5, while 0x41 and anything from 0x100 up stay as they are.
    const std::size_t first = kByteValues - table.size();
    return unit >= first && unit < kByteValues ? table[unit - first] : unit;
}

void rtConvertLegacyText(RtDocument& doc, RtTextBlock& block, std::vector<RtOffset>* unmapped) {
    RtStyleWalker walker = rtPrepareWalker(doc, block.begin);
    for (char16_t& unit : block.text) {
        if (unit > u' ') {
            const char16_t character = rtLegacyCharacter(unit, *walker.font);
            if (character == 0 && unmapped) unmapped->push_back(walker.position);
            unit = character != 0 ? character : u'_';
        }
        // Spaces and control characters skip the conversion but not this step, or the walker's
        // font and position would fall behind the text.
        rtWalkerMove(walker, 1);
    }
}

void rtMapOldFontName(RtFontInfo& font, std::int32_t version) {
    if (version < kVersionWithoutEquationFonts && beginsWith(font.name, kEquationFont)) {
        // The old name must be saved before it is overwritten, as its unit after the stem selects
        // the table.
        font.altName = font.name;
        font.name = kTextFont;
    } else if (beginsWith(font.name, kTextFont)) {
        font.name = kTextFont;
    } else if (beginsWith(font.name, kSymbolFontStem)) {
        font.name = kSymbolFont;
    }
}

} // namespace quillet
