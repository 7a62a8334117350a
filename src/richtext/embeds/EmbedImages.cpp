/*
 * Decodes the engine's own bitmap and line drawing formats, and encodes line drawings. Sizes and
 * counts in the data are checked against the bytes present before pixels or points are read, and
 * data that fails gives an empty result.
 */
#include "richtext/embeds/EmbedImages.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr std::size_t kBitmapSizeAt = 28;
constexpr std::size_t kBitmapRowsAt = 44;
constexpr std::size_t kColorSize = 8;
constexpr std::size_t kDrawingHeadSize = 8;
constexpr std::size_t kPointSize = 8;
constexpr int kDepths[] = {1, 2, 4, 8, 16, 32};

// A colour takes eight bytes, and the high byte of each of its first three 16-bit values is used.
// One-bit images ignore the table; there, and for an index beyond the table, 0 is white and the
// rest black.
gfx::Pixel indexedPixel(std::size_t index, int depth, ByteSpan colorTable) {
    if (depth == 1 || (index + 1) * kColorSize > colorTable.size())
        return index == 0 ? gfx::kWhitePixel : gfx::kBlackPixel;
    const ByteSpan color = colorTable.subspan(index * kColorSize);
    return gfx::makePixel(color[0], color[2], color[4]);
}

gfx::Pixel pixelAt(ByteSpan row, std::size_t x, int depth, ByteSpan colorTable) {
    const std::size_t bit = x * static_cast<std::size_t>(depth);
    ByteReader bytes{row.subspan(bit / 8)};
    if (depth == 32) return gfx::kBlackPixel | bytes.u32();
    if (depth == 16) {
        // Five bits for each part, spread over 0 to 255: 31 gives 255 and 16 gives 131. The top
        // bit is ignored.
        const auto part = [bits = bytes.u16()](int shift) {
            return static_cast<std::uint8_t>((bits >> shift & 0x1F) * 0xFF / 0x1F);
        };
        return gfx::makePixel(part(10), part(5), part(0));
    }
    // Leftmost pixels sit in the highest bits. At depth 4, pixel 3 starts at bit 12, so it is in
    // byte 1 with a shift of 0.
    const int shift = 8 - depth - static_cast<int>(bit % 8);
    return indexedPixel(static_cast<std::size_t>(bytes.u8() >> shift & ((1 << depth) - 1)), depth, colorTable);
}

} // namespace

std::optional<RtBitmapHead> rtReadBitmapHead(ByteSpan bitmap) {
    if (bitmap.size() < RtBitmapHead::kSize) return std::nullopt;
    ByteReader fields{bitmap.subspan(kBitmapSizeAt)};
    // Braces evaluate from left to right, which the order of these reads depends on.
    const RtBitmapHead head{{fields.i16(), fields.i16()}, fields.i16(), fields.i16()};
    if (head.size.width < 0 || head.size.height < 0 || head.rowBytes < 0 || head.totalSize() > bitmap.size())
        return std::nullopt;
    return head;
}

gfx::Image rtBitmapImage(ByteSpan bitmap, ByteSpan colorTable) {
    const auto head = rtReadBitmapHead(bitmap);
    // A row must hold all its pixels, or `pixelAt` would read past it: 10 pixels of depth 4 need
    // 40 bits, so at least 5 bytes.
    if (!head || std::ranges::count(kDepths, head->depth) == 0 || head->size.width * head->depth > head->rowBytes * 8)
        return {};
    gfx::Image image{head->size};
    ByteReader rows{bitmap.subspan(kBitmapRowsAt)};
    for (std::int32_t y = 0; y < image.height(); ++y) {
        const ByteSpan row = rows.bytes(static_cast<std::size_t>(head->rowBytes));
        const std::span<gfx::Pixel> pixels = image.writableRow(y);
        for (std::size_t x = 0; x < pixels.size(); ++x) pixels[x] = pixelAt(row, x, head->depth, colorTable);
    }
    return image;
}

std::optional<RtLineDrawing> rtReadLineDrawing(ByteSpan bytes) {
    if (bytes.size() < kDrawingHeadSize) return std::nullopt;
    ByteReader fields{bytes};
    RtLineDrawing drawing{{fields.i16(), fields.i16()}, {}};
    fields.skip(2);
    const std::size_t count = fields.u16();
    // Checked before the resize, so a false count cannot cause a large allocation. Three points
    // need 24 bytes; surplus bytes are ignored.
    if (count * kPointSize > fields.remaining()) return std::nullopt;
    drawing.points.resize(count);
    for (RtPoint& point : drawing.points) {
        point.y = fields.i32();
        point.x = fields.i32();
    }
    return drawing;
}

RtBytes rtLineDrawingBytes(const RtLineDrawing& drawing) {
    ByteWriter fields;
    fields.i16(static_cast<std::int16_t>(drawing.size.width)).i16(static_cast<std::int16_t>(drawing.size.height));
    // The zero fills the two bytes that `rtReadLineDrawing` skips.
    fields.i16(0).u16(static_cast<std::uint16_t>(drawing.points.size()));
    for (const RtPoint point : drawing.points) fields.i32(point.y).i32(point.x);
    return {fields.data().begin(), fields.data().end()};
}

} // namespace quillet
