/*
 * Reads packed picture data and converts between pixels, 1/96 inch and points, with sizes handled
 * side by side and large results saturated to 32 bits.
 */
#include "model/resources/PackedPicture.h"

#include "platform/os/Fixed.h"

namespace quillet {
namespace {

constexpr std::int32_t kStoredUnitsPerInch = 96;

} // namespace

Bytes readPackedData(const CDbBlobData& data, PackMode mode) {
    if (data.getLength() == 0) return {};
    std::optional<Bytes> bytes = unpackData(data.getData(), mode);
    // Only the cached copy goes; the member's value stays.
    const_cast<CDbBlobData&>(data).purge();
    return std::move(bytes).value_or(Bytes{});
}

std::int32_t packedDataSize(const CDbBlobData& data, PackMode mode) {
    // Raw or empty data needs no unpacking, so its length is the answer.
    const std::size_t size =
        mode == PackMode::Raw || data.getLength() == 0 ? data.getLength() : unpackedSize(data.getData(), mode);
    return saturate32(static_cast<std::int64_t>(size));
}

gfx::Size times96Over(gfx::Size size, gfx::Size divisor) {
    const auto side = [](std::int64_t length, std::int32_t by) {
        // The 64-bit length keeps the product from overflowing before it is saturated. 300 over
        // 150 gives 192.
        return by == 0 ? 0 : saturate32(length * kStoredUnitsPerInch / by);
    };
    return {side(size.width, divisor.width), side(size.height, divisor.height)};
}

gfx::Size storedSizeInPoints(gfx::Size stored) {
    // 96 gives 72; 98 gives 73 + 1 = 74.
    const auto side = [](std::int64_t length) { return static_cast<std::int32_t>(3 * length / 4 + length % 4 / 2); };
    return {side(stored.width), side(stored.height)};
}

gfx::Size displaySizeOf(gfx::Size pixels, gfx::Size stored) {
    // Sides above 96 drop to a multiple of ten: 300 pixels over 200 stored give 144, then 140.
    const auto rounded = [](std::int32_t side) { return side > kStoredUnitsPerInch ? side / 10 * 10 : side; };
    const gfx::Size exact = times96Over(pixels, stored);
    return {rounded(exact.width), rounded(exact.height)};
}

} // namespace quillet
