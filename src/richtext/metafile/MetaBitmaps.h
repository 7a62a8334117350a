#pragma once

#include "platform/gfx/Image.h"
#include "platform/gfx/Pen.h"
#include "platform/os/Bytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

/// Device-independent bitmaps in metafile records: their header, colour table, run-length compression and rows.
namespace quillet {

/// A bitmap's header and colour table, and its rows as stored: bottom row first unless `topDown`, each `rowLength`
/// bytes.
struct RtMetaBitmap {
    /// How the rows are stored; a JPEG or PNG file stands in for the rows of the last two.
    enum Compression : std::uint32_t { None = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, Jpeg = 4, Png = 5 };

    std::int32_t width = 0;
    std::int32_t height = 0; ///< Never negative: rows stored top first are `topDown`.
    bool topDown = false;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = None;
    std::vector<gfx::Pixel> palette;
    /// Where red, green and blue lie in a pixel of 16 or 32 bits.
    std::array<std::uint32_t, 3> masks{};
    std::size_t rowLength = 0;
    Bytes bits;
    /// Of a JPEG or PNG file, its pixels, top row first; the bitmap has no rows of its own then.
    gfx::Image decoded;
};

/// The bytes of one row of pixels, before padding: 0 for bit counts other than 1, 4, 8, 16, 24 and 32.
[[nodiscard]] std::size_t rtDIBRowBytes(std::int32_t width, std::uint16_t bitCount);
[[nodiscard]] constexpr std::size_t rtRound4(std::size_t length) {
    return (length + 3) / 4 * 4;
}

/// The length of the header and colour table of a bitmap packed with its rows, which follow them; 0 when the
/// header cannot be read.
[[nodiscard]] std::size_t rtDIBInfoSize(ByteSpan dib);

/// Reads the header and colour table from `info` and the rows from `bits`: the header of 40 bytes, the longer ones
/// that begin with it, or the older one of 12. None for a negative width, rows stored top first that are
/// compressed, a compression it does not know, a bitmap too large to hold, or compressed rows that cannot be
/// decoded. A JPEG or PNG file is decoded, and one that cannot be is refused too.
[[nodiscard]] std::optional<RtMetaBitmap> rtReadDIB(ByteSpan info, ByteSpan bits);

/// Decodes run-length compressed rows into `output`, each `rowLength` bytes; answers the bytes produced, 0 when
/// the input would write past the output, uses a delta in 4-bit rows or produces nothing.
std::size_t rtDecodeDIBRLE(std::span<std::uint8_t> output, std::size_t rowLength, std::uint32_t compression,
                           ByteSpan input);

/// The bitmap as an image; with `flip` its bottom row comes out at the bottom, else at the top, however its rows
/// are stored.
[[nodiscard]] gfx::Image rtDIBImage(const RtMetaBitmap& bitmap, bool flip);

/// The tile of a pattern brush: the complement of the first byte of each of the first 8 stored rows.
[[nodiscard]] gfx::Pattern rtMakeDIBPattern(const RtMetaBitmap& bitmap);

} // namespace quillet
