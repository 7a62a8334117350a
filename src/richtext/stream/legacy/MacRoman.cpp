/*
 * Replaces each unit in place by way of a code page; when decoding, units above 0xFF cannot be
 * byte codes and are left alone.
 */
#include "richtext/stream/legacy/MacRoman.h"

#include "platform/os/Unicode.h"

namespace quillet {

void rtMacRomanToUnicode(std::span<char16_t> units) {
    for (char16_t& unit : units) {
        if (unit <= 0xFF) unit = decodeByte(CodePage::MacRoman, static_cast<unsigned char>(unit));
    }
}

void rtUnicodeToMacRoman(std::span<char16_t> units) {
    for (char16_t& unit : units) unit = encodeUnit(CodePage::MacRoman, unit).value_or('_');
}

} // namespace quillet
