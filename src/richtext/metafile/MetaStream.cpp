#include "richtext/metafile/MetaStream.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quillet {

std::uint16_t rtGetLE16(ByteSpan bytes, std::size_t at) {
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
    if (metafile.size() < RtMetaHeader::kSize) return std::nullopt;
    if (rtGetLE32(metafile, 0) != static_cast<std::uint32_t>(EmrType::Header) ||
        rtGetLE32(metafile, 4) != RtMetaHeader::kSize || rtGetLE32(metafile, kVersionAt) != RtMetaHeader::kVersion ||
        rtGetLE16(metafile, kReservedAt) != 0)
        return std::nullopt;
    if (header)
        *header = {.signature = rtGetLE32(metafile, kSignatureAt), .handleCount = rtGetLE16(metafile, kHandlesAt)};
    return RtMetaCursor{metafile, RtMetaHeader::kSize};
}

std::optional<RtMetaRecord> RtMetaCursor::next() {
    if (data_.size() - position_ < RtMetaRecord::kHeaderSize) return std::nullopt;
    const std::uint32_t type = rtGetLE32(data_, position_);
    const std::uint32_t size = rtGetLE32(data_, position_ + 4);
    if (size < RtMetaRecord::kHeaderSize || size > data_.size() - position_) return std::nullopt;
    const RtMetaRecord record{type, data_.subspan(position_, size)};
    position_ += size;
    return record;
}

gfx::Color rtColorRef(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16)};
}

std::int32_t rtCutTo16(std::int64_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

double RtMetaMapping::xFactor() const {
    return std::abs(windowExtent.x) / 96.0;
}

double RtMetaMapping::yFactor() const {
    return std::abs(windowExtent.y) / 96.0;
}

std::int32_t RtMetaMapping::mapX(std::int32_t x) const {
    return rtCutTo16(static_cast<std::int64_t>(std::trunc((std::int64_t{x} - windowOrigin.x) * xFactor())));
}

std::int32_t RtMetaMapping::mapY(std::int32_t y) const {
    return rtCutTo16(static_cast<std::int64_t>(std::trunc((std::int64_t{y} - windowOrigin.y) * yFactor())));
}

gfx::Rect RtMetaMapping::mapRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) const {
    const std::int32_t x1 = mapX(left), x2 = mapX(right);
    const std::int32_t y1 = mapY(top), y2 = mapY(bottom);
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

} // namespace quillet
