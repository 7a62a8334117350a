/*
 * Converts between UTF-16 units and the bytes in which text is stored. On the way in, rtIsMarked
 * decides whether bytes are paired or widened one by one; pairs are read as big-endian, and
 * rtStripMarker then drops the mark and swaps the units if the mark came out reversed.
 */
#include "richtext/stream/TextBytes.h"

#include <algorithm>

namespace quillet {
namespace {

bool isMark(int unit) {
    return unit == kRtByteOrderMark || unit == kRtSwappedByteOrderMark;
}

void appendBigEndian(RtBytes& bytes, std::u16string_view units) {
    for (const char16_t unit : units) {
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    }
}

} // namespace

RtBytes rtUnitBytes(std::u16string_view units) {
    RtBytes bytes;
    bytes.reserve(2 * units.size());
    appendBigEndian(bytes, units);
    return bytes;
}

RtBytes rtMarkedBytes(std::u16string_view units) {
    RtBytes bytes;
    bytes.reserve(2 * (units.size() + 1));
    appendBigEndian(bytes, std::u16string_view{&kRtByteOrderMark, 1});
    appendBigEndian(bytes, units);
    return bytes;
}

std::u16string rtUnitsOf(ByteSpan bytes, ByteOrder order) {
    return ByteReader{bytes, order}.utf16(bytes.size() / 2);
}

bool rtIsMarked(ByteSpan bytes) {
    // The first two tests guarantee that both bytes of the mark exist before they are read.
    return !bytes.empty() && bytes.size() % 2 == 0 && isMark(bytes[0] << 8 | bytes[1]);
}

std::u16string rtDecodeStoredText(ByteSpan bytes) {
    return rtIsMarked(bytes) ? rtStripMarker(rtUnitsOf(bytes)) : std::u16string(bytes.begin(), bytes.end());
}

std::u16string rtStripMarker(std::u16string units, bool exchange) {
    if (!units.empty() && isMark(units.front())) {
        // The bytes FE FF 41 00 arrive as the units FEFF 4100: the mark turns the exchange on, and
        // 4100 becomes 0041. A mark never turns off an exchange that the caller asked for.
        exchange = exchange || units.front() == kRtSwappedByteOrderMark;
        units.erase(0, 1);
    }
    if (exchange) {
        for (char16_t& unit : units) unit = static_cast<char16_t>(unit << 8 | unit >> 8);
    }
    return units;
}

std::u16string rtUpToTerminator(std::u16string_view units) {
    // Without a 0 unit, find answers npos and substr takes the whole text.
    return std::u16string(units.substr(0, units.find(u'\0')));
}

bool rtEqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
    const auto upper = [](char16_t unit) { return unit >= u'a' && unit <= u'z' ? unit - (u'a' - u'A') : unit; };
    return std::ranges::equal(a, b, {}, upper, upper);
}

} // namespace quillet
