/*
 * Frames a record as a header of 20 hexadecimal characters followed by its payload. Writing puts
 * the header down first and answers where the next record goes; reading checks the header against
 * the medium's size before handing out the length. Both directions depend on the same field widths
 * in the same order: key, length, element.
 */
#include "richtext/stream/KeyRecord.h"

#include <array>
#include <span>

namespace quillet {
namespace {

constexpr int kKeyDigits = 4;
constexpr int kLongDigits = 8;

static_assert(kKeyDigits + 2 * kLongDigits == RtKeyHeader::kSize);
using HeaderBytes = std::array<std::uint8_t, RtKeyHeader::kSize>;

/// Fills `digits` with the low digits of `value` in upper-case hexadecimal, the most significant first.
void putHex(std::span<std::uint8_t> digits, std::uint32_t value) {
    // Filled from the back, so a short value gets leading zeros and digits beyond the span are
    // dropped: 0x1F in four places is 001F.
    for (auto place = digits.rbegin(); place != digits.rend(); ++place, value >>= 4)
        *place = static_cast<std::uint8_t>("0123456789ABCDEF"[value & 0xF]);
}

/// The key in four hexadecimal digits, then the length and the element in eight each.
HeaderBytes headerBytes(const RtKeyHeader& header) {
    HeaderBytes bytes{};
    const std::span fields{bytes};
    putHex(fields.first(kKeyDigits), static_cast<std::uint16_t>(header.key));
    putHex(fields.subspan(kKeyDigits, kLongDigits), static_cast<std::uint32_t>(header.length));
    putHex(fields.subspan(kKeyDigits + kLongDigits, kLongDigits), static_cast<std::uint32_t>(header.element));
    return bytes;
}

std::int32_t parseField(ByteSpan digits) {
    std::uint32_t value = 0;
    for (const std::uint8_t character : digits) {
        const auto digit = rtHexDigitValue(character);
        if (!digit) rtFailNotAStream();
        value = value << 4 | *digit;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

RtKeyHeader rtReadKeyHeader(RtMedium& medium, std::int32_t position) {
    // What the medium can still hold after the header; negative when not even the header fits.
    const std::int32_t room = medium.size() - position - RtKeyHeader::kSize;
    if (room < 0) rtFailNotAStream();
    std::array<std::uint8_t, RtKeyHeader::kSize> bytes{};
    medium.read(position, bytes);

    ByteReader fields{bytes};
    // A key of -1 is stored as FFFF, which parses as 65535; narrowing to 16 bits brings the sign
    // back. The braces guarantee that the three fields are taken from left to right.
    const RtKeyHeader header{static_cast<RtKey>(static_cast<std::int16_t>(parseField(fields.bytes(kKeyDigits)))),
                             parseField(fields.bytes(kLongDigits)), parseField(fields.bytes(kLongDigits))};
    if (header.length < 0 || header.length > room) rtFailNotAStream();
    return header;
}

std::int32_t rtWriteKeyRecord(RtMedium& medium, std::int32_t position, RtKey key, ByteSpan payload,
                              std::int32_t element) {
    if (payload.empty()) return position;
    const auto length = static_cast<std::int32_t>(payload.size());
    const std::int32_t payloadStart = medium.write(position, headerBytes({key, length, element}));
    const std::int32_t end = medium.write(payloadStart, payload);
    // The stored size is known only after the write. If ten bytes became twelve, the header must
    // say 12, or a reader would look for the next record two bytes too early.
    if (end - payloadStart != length) medium.write(position, headerBytes({key, end - payloadStart, element}));
    return end;
}

} // namespace quillet
