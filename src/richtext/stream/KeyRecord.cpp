#include "richtext/stream/KeyRecord.h"

#include <array>

namespace quillet {
namespace {

constexpr int kKeyDigits = 4;
constexpr int kLongDigits = 8;

RtBytes headerBytes(const RtKeyHeader& header) {
    RtBytes bytes;
    rtAppendHex(bytes, static_cast<std::uint16_t>(header.key), kKeyDigits);
    rtAppendHex(bytes, static_cast<std::uint32_t>(header.length), kLongDigits);
    rtAppendHex(bytes, static_cast<std::uint32_t>(header.element), kLongDigits);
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
    const std::int32_t room = medium.size() - position - RtKeyHeader::kSize;
    if (room < 0) rtFailNotAStream();
    std::array<std::uint8_t, RtKeyHeader::kSize> bytes{};
    medium.read(position, bytes);

    ByteReader fields{bytes};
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
    if (end - payloadStart != length) medium.write(position, headerBytes({key, end - payloadStart, element}));
    return end;
}

} // namespace quillet
