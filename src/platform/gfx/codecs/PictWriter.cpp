/*
 * Encodes an image as a PICT in one ByteWriter: a header, one DirectBits record unless the image
 * is empty, and End. Inside the record, writeRow takes each row's pixels apart into component
 * planes and packRow run-length packs them. The picture's length stands in its first word, so
 * writePict goes back for it once the rest is written.
 */
#include "platform/gfx/codecs/Pict.h"
#include "platform/gfx/codecs/PictData.h"

#include <algorithm>

namespace quillet::gfx {
namespace {

using namespace pict;

constexpr std::int32_t kMaxCoordinate = 0x7FFF;
/// A row's length in bytes must fit in 14 bits.
constexpr std::int32_t kMaxWidth = 0x3FFF / 4;
constexpr std::uint32_t kResolution = 72 << 16;
constexpr std::size_t kLongestRun = 128;

void writeRect(ByteWriter& out, Size size) {
    // Clamps the upper end alone: a height of 40000 becomes 32767 instead of wrapping to a
    // negative number.
    const auto coordinate = [](std::int32_t value) {
        return static_cast<std::int16_t>(std::min(value, kMaxCoordinate));
    };
    out.i16(0).i16(0).i16(coordinate(size.height)).i16(coordinate(size.width));
}

std::size_t runLength(ByteSpan bytes) {
    std::size_t length = 1;
    while (length < std::min(bytes.size(), kLongestRun) && bytes[length] == bytes[0]) ++length;
    return length;
}

Bytes packRow(ByteSpan row) {
    constexpr std::size_t kShortestRun = 3;
    ByteWriter packed;
    while (!row.empty()) {
        std::size_t length = runLength(row);
        if (length >= kShortestRun) {
            // The flag byte tells the two kinds apart: a run of 3 to 128 gives 254 down to 129, a
            // literal of 1 to 128 gives 0 to 127.
            packed.u8(static_cast<std::uint8_t>(257 - length)).u8(row[0]);
        } else {
            // A literal goes on until a run worth packing starts: A A B C C C is written as 2 A A
            // B, then 254 C.
            while (length < std::min(row.size(), kLongestRun) && runLength(row.subspan(length)) < kShortestRun)
                ++length;
            packed.u8(static_cast<std::uint8_t>(length - 1)).bytes(row.first(length));
        }
        row = row.subspan(length);
    }
    return packed.take();
}

void writeRow(ByteWriter& out, std::span<const Pixel> pixels) {
    if (pixels.size_bytes() < kShortestPackedRow) {
        for (const Pixel pixel : pixels) out.u32(pixel);
        return;
    }
    Bytes planes;
    // The top byte is dropped: pixels 0xFF102030 and 0xFF112131 give 10 11 20 21 30 31, which puts
    // like bytes side by side for packing.
    for (const int shift : {16, 8, 0}) {
        for (const Pixel pixel : pixels) planes.push_back(static_cast<std::uint8_t>(pixel >> shift));
    }
    const Bytes packed = packRow(planes);
    // The unpacked size picks the width of the count, because a reader knows that size before it
    // reads the count.
    if (pixels.size_bytes() > kLongestByteCountedRow) {
        out.u16(static_cast<std::uint16_t>(packed.size()));
    } else {
        out.u8(static_cast<std::uint8_t>(packed.size()));
    }
    out.bytes(packed);
}

void writeHeader(ByteWriter& out, Size size) {
    out.u16(0); // the picture's length, filled in last
    writeRect(out, size);
    out.u16(Version).u16(kVersion2).u16(Header).i16(kExtendedHeader).u16(0).u32(kResolution).u32(kResolution);
    writeRect(out, size);
    out.u32(0).u16(Clip).u16(10);
    writeRect(out, size);
}

void writeBits(ByteWriter& out, const Image& image, Size size) {
    constexpr std::uint16_t kDirectColor = 16;
    out.u16(DirectBits).u32(0xFF).u16(static_cast<std::uint16_t>(kPixelMapFlag | image.width() * 4));
    writeRect(out, image.size());
    out.u16(0).u16(static_cast<std::uint16_t>(Packing::ByComponent)).u32(0).u32(kResolution).u32(kResolution);
    out.u16(kDirectColor).u16(32).u16(3).u16(8).zeros(12); // 32 bits a pixel, of which three components of 8
    writeRect(out, image.size());
    writeRect(out, size);
    out.u16(0); // copy mode
    for (std::int32_t y = 0; y < image.height(); ++y) writeRow(out, image.row(y));
    // Opcodes start at even offsets, so an odd total is padded before End.
    out.zeros(out.size() % 2);
}

} // namespace

Bytes writePict(const Image& image, Size size) {
    ByteWriter out;
    writeHeader(out, size);
    if (!image.isEmpty()) writeBits(out, image.scaled({std::min(image.width(), kMaxWidth), image.height()}), size);
    out.u16(End);
    // Longer pictures wrap: 70000 bytes leave 4464 here.
    const auto lowBitsOfLength = static_cast<std::uint16_t>(out.size());
    out.seek(0);
    return out.u16(lowBitsOfLength).take();
}

} // namespace quillet::gfx
