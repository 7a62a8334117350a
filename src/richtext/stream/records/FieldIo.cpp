/*
 * Turns the items of a record's payload into field values. Each call consumes the next items, so
 * fields must be read in the order in which RtFieldWriter put them.
 */
#include "richtext/stream/records/FieldIo.h"

#include "richtext/stream/TextBytes.h"

namespace quillet {
namespace {

constexpr std::int32_t kVersionWithLongsAsData = 0x1000B;

} // namespace

void RtFieldReader::countedData(RtPackCode, std::size_t, RtBytes& bytes) {
    // A count of 0 has no data item after it; reading one would take the next field's item.
    if (items.number() != 0) data(bytes);
}

void RtFieldReader::halves(std::int16_t& high, std::int16_t& low) {
    const std::int32_t both = items.number();
    // 0x0001FFFF gives a high half of 1 and a low half of -1.
    high = static_cast<std::int16_t>(both >> 16);
    low = static_cast<std::int16_t>(both);
}

void RtFieldReader::color(RtColor& color) {
    for (std::uint8_t* part : {&color.red, &color.green, &color.blue})
        *part = static_cast<std::uint8_t>(items.number() >> 8);
    // The writer ends a colour with a fourth, unused number, which has to be consumed.
    shorts(kRtUnused);
}

void RtFieldReader::data(RtBytes& bytes) {
    const ByteSpan item = items.data();
    bytes.assign(item.begin(), item.end());
}

void RtFieldReader::text(std::u16string& units) {
    const ByteSpan item = items.data();
    // A mark makes an item UTF-16 even in a stream whose names are 8-bit.
    units = unicode_ || rtIsMarked(item) ? rtStripMarker(rtUnitsOf(item)) : std::u16string(item.begin(), item.end());
}

void RtFieldReader::name(std::u16string& units) {
    text(units);
    // Pads a shorter name with zeros and cuts a longer one.
    units.resize(kRtNameFieldUnits);
}

std::int32_t RtFieldReader::longOrData() {
    if (version_ != kVersionWithLongsAsData) return items.number();
    std::array<std::uint8_t, 4> bytes{};
    data(bytes);
    return ByteReader{bytes}.i32();
}

std::int32_t RtFieldReader::number(std::int32_t limit) {
    const std::int32_t value = items.number();
    // The limit holds in both directions: with 0xFFFF, 70000 becomes 65535 and -70000 becomes
    // -65535.
    return limit == kAny ? value : std::clamp(value, -limit, limit);
}

} // namespace quillet
