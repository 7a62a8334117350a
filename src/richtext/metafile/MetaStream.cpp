/*
 * Checks the header of an enhanced metafile once, then hands out its records one at a time as
 * views into the caller's bytes. RtMetaCursor::open yields a cursor only when the header's size
 * fits the data, and next() relies on that when it subtracts its position from the data's size.
 * The views own nothing, so the metafile's bytes must outlive the cursor and its records.
 */
#include "richtext/metafile/MetaStream.h"

#include <algorithm>

namespace quillet {

std::uint16_t rtGetLE16(ByteSpan bytes, std::size_t at) {
    // An index past the end gives 0, so a number cut short keeps its low part: the bytes 34 12
    // read as 0x1234, a lone last byte 34 as 0x0034.
    const auto byte = [&](std::size_t i) { return at + i < bytes.size() ? std::uint16_t{bytes[at + i]} : 0; };
    return static_cast<std::uint16_t>(byte(0) | byte(1) << 8);
}

std::uint32_t rtGetLE32(ByteSpan bytes, std::size_t at) {
    return std::uint32_t{rtGetLE16(bytes, at)} | std::uint32_t{rtGetLE16(bytes, at + 2)} << 16;
}

std::optional<RtMetaCursor> RtMetaCursor::open(ByteSpan metafile, RtMetaHeader* header) {
    constexpr std::size_t kVersionAt = 44;
    constexpr std::size_t kHandlesAt = 56;
    constexpr std::size_t kReservedAt = 58;
    constexpr std::size_t kSignatureAt = 40;
    constexpr std::size_t kBoundsAt = 8;
    constexpr std::size_t kFrameAt = 24;
    constexpr std::size_t kDeviceAt = 72;
    constexpr std::size_t kMillimetresAt = 80;
    const std::uint32_t size = rtGetLE32(metafile, 4);
    if (metafile.size() < RtMetaHeader::kMinSize) return std::nullopt;
    if (rtGetLE32(metafile, 0) != static_cast<std::uint32_t>(EmrType::Header) || size < RtMetaHeader::kMinSize ||
        size > metafile.size() || rtGetLE32(metafile, kVersionAt) != RtMetaHeader::kVersion ||
        rtGetLE16(metafile, kReservedAt) != 0)
        return std::nullopt;
    const auto at = [&](std::size_t offset) { return static_cast<std::int32_t>(rtGetLE32(metafile, offset)); };
    if (header)
        *header = {.size = size,
                   .signature = rtGetLE32(metafile, kSignatureAt),
                   .handleCount = rtGetLE16(metafile, kHandlesAt),
                   .device = {.left = at(kBoundsAt),
                              .top = at(kBoundsAt + 4),
                              .right = at(kBoundsAt + 8),
                              .bottom = at(kBoundsAt + 12),
                              .frameLeft = at(kFrameAt),
                              .frameTop = at(kFrameAt + 4),
                              .frameRight = at(kFrameAt + 8),
                              .frameBottom = at(kFrameAt + 12),
                              .pixels = {at(kDeviceAt), at(kDeviceAt + 4)},
                              .millimetres = {at(kMillimetresAt), at(kMillimetresAt + 4)}}};
    return RtMetaCursor{metafile, size};
}

std::optional<RtMetaRecord> RtMetaCursor::next() {
    if (data_.size() - position_ < RtMetaRecord::kHeaderSize) return std::nullopt;
    const std::uint32_t type = rtGetLE32(data_, position_);
    const std::uint32_t size = rtGetLE32(data_, position_ + 4);
    // The subtraction cannot wrap, as position_ never passes the end. The lower bound keeps the
    // walk moving: a size of 0 would give the same record for ever. A refused record leaves
    // position_ alone, so further calls give none again.
    if (size < RtMetaRecord::kHeaderSize || size > data_.size() - position_) return std::nullopt;
    const RtMetaRecord record{type, data_.subspan(position_, size)};
    position_ += size;
    return record;
}

gfx::Color rtColorRef(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16)};
}

} // namespace quillet
