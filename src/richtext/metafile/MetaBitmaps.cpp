/*
 * Turns a device-independent bitmap from its stored bytes into an image or a brush pattern.
 * `rtReadDIB` picks the header reader by the header's length, checks the dimensions, then copies
 * or decompresses the rows into a buffer of fixed size; an embedded JPEG or PNG is decoded at once
 * and skips the row buffer. `rtDIBImage` and `rtMakeDIBPattern` work on that result and rely on
 * its invariants: a height that is not negative, and rows of `rowLength` bytes unless `decoded`
 * holds the pixels.
 */
#include "richtext/metafile/MetaBitmaps.h"

#include "platform/gfx/ImageFile.h"
#include "platform/os/Failure.h"
#include "richtext/metafile/MetaStream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace quillet {
namespace {

constexpr std::size_t kInfoHeaderSize = 40;
/// The older header, of 16-bit sizes and 3-byte colours.
constexpr std::size_t kCoreHeaderSize = 12;
// The limit on the row buffer in bytes, 64 MiB, tested before the buffer is allocated.
constexpr std::size_t kLargestBitmap = std::size_t{64} << 20;

/// `count` colours from `at`, each of `entrySize` bytes that start with blue, green and red; black past the end.
std::vector<gfx::Pixel> readPalette(ByteSpan info, std::size_t at, std::size_t entrySize, std::size_t count) {
    std::vector<gfx::Pixel> palette;
    for (std::size_t entry = 0; entry < count; ++entry) {
        const std::size_t from = at + entrySize * entry;
        // An entry cut off by the end of the data keeps the bytes it has and reads the others as
        // zero.
        const auto byte = [&](std::size_t i) { return from + i < info.size() ? info[from + i] : std::uint8_t{0}; };
        palette.push_back(gfx::makePixel(byte(2), byte(1), byte(0)));
    }
    return palette;
}

/// The number of colours in the table of a bitmap of that depth.
std::size_t paletteSize(std::uint16_t bitCount, std::uint32_t coloursUsed) {
    if (bitCount > 8) return 0;
    // Only the low 16 bits count, which keeps the table below 65536 entries whatever the header
    // says. Zero stands for the full table: 16 colours at 4 bits.
    const std::size_t count = coloursUsed & 0xFFFF;
    return count != 0 ? count : std::size_t{1} << bitCount;
}

/// Red, green and blue of pixels of 16 bits are five bits each unless the bitmap says otherwise; of 32 bits, a byte
/// each below the top one.
constexpr std::array<std::uint32_t, 3> kMasks16{0x7C00, 0x03E0, 0x001F};
constexpr std::array<std::uint32_t, 3> kMasks32{0x00FF0000, 0x0000FF00, 0x000000FF};
// The masks follow a header of 40 bytes, and a longer header holds them at the same place, so one
// offset serves both.
constexpr std::size_t kMasksAt = 40;

std::array<std::uint32_t, 3> readMasks(ByteSpan info, std::uint16_t bitCount, std::uint32_t compression) {
    if (compression == RtMetaBitmap::BitFields && info.size() >= kMasksAt + 12)
        return {rtGetLE32(info, kMasksAt), rtGetLE32(info, kMasksAt + 4), rtGetLE32(info, kMasksAt + 8)};
    return bitCount == 16 ? kMasks16 : kMasks32;
}

/// The bits of `value` under `mask`, spread over 0 to 255.
std::uint8_t channel(std::uint32_t value, std::uint32_t mask) {
    // Without this the shift below would be by 32, the full width of the value, which is
    // undefined.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t most = mask >> shift;
    // With mask 0x7C00 and value 0x4000 the shift is 10 and the most is 31, so 16 * 255 / 31 gives
    // 131. The product needs 64 bits when a mask covers many bits.
    return static_cast<std::uint8_t>(std::uint64_t{(value & mask) >> shift} * 255 / most);
}

/// Where the next nibble goes in 4-bit rows.
class NibbleWriter {
public:
    // `out` is the decoder's own position, held by reference, so that end-of-row handling and
    // nibble writing move the same counter.
    NibbleWriter(std::span<std::uint8_t> output, std::size_t& out) : output_(output), out_(out) {}

    // The high nibble comes first and clears the byte; the second is merged in and only then does
    // the position advance. 0xA then 0xB gives 0xAB. Bits of the argument above the low four are
    // dropped, so callers may pass a whole byte.
    void put(std::uint8_t nibble) {
        if (pending_) {
            output_[out_++] |= nibble & 0x0F;
            pending_ = false;
        } else {
            output_[out_] = static_cast<std::uint8_t>(nibble << 4);
            pending_ = true;
        }
    }
    // Leaves the low nibble of a half-filled byte zero and steps past it.
    void completeByte() {
        if (pending_) ++out_;
        pending_ = false;
    }
    /// Whether `count` more nibbles fit.
    [[nodiscard]] bool fits(std::size_t count) const {
        // A pending nibble counts again because `out_` still points at its byte: with one pending,
        // 3 more need 2 bytes from there, and 4 more need 2.5.
        return static_cast<double>(out_) + (count + (pending_ ? 1 : 0)) / 2.0 <= static_cast<double>(output_.size());
    }

private:
    std::span<std::uint8_t> output_;
    std::size_t& out_;
    bool pending_ = false;
};

} // namespace

// A 4-bit row of 5 pixels takes 3 bytes, the last one half used. A negative width counts as zero.
std::size_t rtDIBRowBytes(std::int32_t width, std::uint16_t bitCount) {
    const auto pixels = static_cast<std::size_t>(std::max(width, 0));
    switch (bitCount) {
    case 1: return (pixels + 7) / 8;
    case 4: return (pixels + 1) / 2;
    case 8: return pixels;
    case 16: return 2 * pixels;
    case 24: return 3 * pixels;
    case 32: return 4 * pixels;
    default: return 0;
    }
}

std::size_t rtDecodeDIBRLE(std::span<std::uint8_t> output, std::size_t rowLength, std::uint32_t compression,
                           ByteSpan input) {
    // Not run-length data: the output stays untouched, and the answer is 1 because 0 means
    // failure.
    if (compression != RtMetaBitmap::Rle8 && compression != RtMetaBitmap::Rle4) return 1;
    if (output.empty() || rowLength == 0) return 0;
    const bool rle8 = compression == RtMetaBitmap::Rle8;
    std::size_t out = 0;
    std::size_t in = 0;
    NibbleWriter nibbles{output, out};
    const auto take = [&] { return in < input.size() ? input[in++] : std::uint8_t{0}; };

    while (out < output.size()) {
        // Input that ends early is no failure; what was decoded so far counts, and the rest of the
        // output keeps what the caller put there.
        if (in + 2 > input.size()) break;
        const std::uint8_t count = take();
        const std::uint8_t value = take();
        if (count > 0) {
            if (rle8) {
                if (out + count > output.size()) return 0;
                std::fill_n(output.begin() + static_cast<std::ptrdiff_t>(out), count, value);
                out += count;
            } else {
                if (!nibbles.fits(count)) return 0;
                // A 4-bit run alternates the two nibbles of its value: count 5 with 0x3C writes 3,
                // C, 3, C, 3.
                for (std::uint8_t i = 0; i < count; ++i) nibbles.put(i % 2 == 0 ? value >> 4 : value);
            }
        } else if (value == 0) {
            // End of row. The half-filled byte must be closed first, since the row is worked out
            // from the byte position. With rows of 8 bytes, position 13 moves on to 16, while a
            // position already at a row's start stays, so a row filled to its last byte is not
            // followed by a blank one.
            if (!rle8) nibbles.completeByte();
            if (out % rowLength != 0) {
                const std::size_t rowEnd = std::min(output.size(), (out / rowLength + 1) * rowLength);
                std::fill(output.begin() + static_cast<std::ptrdiff_t>(out),
                          output.begin() + static_cast<std::ptrdiff_t>(rowEnd), 0);
                out = rowEnd;
            }
        } else if (value == 1) {
            // End of bitmap. If nothing was produced, this is 0 and the caller takes it as a
            // failure.
            return out;
        } else if (value == 2) {
            if (!rle8) return 0;
            const std::size_t dx = take();
            const std::size_t dy = take();
            // A delta skips rows and bytes without writing: with rows of 8 bytes, dx 3 and dy 2
            // move on by 19. Landing exactly on the end of the output is allowed.
            out += dy * rowLength + dx;
            if (out > output.size()) return 0;
        } else if (rle8) {
            // A literal run of 3 to 255 bytes, padded in the input to an even length: 5 bytes take
            // up 6. Both ends are checked before the copy, but the padding byte may be absent at
            // the end of the input.
            if (out + value > output.size() || in + value > input.size()) return 0;
            std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(in), value,
                        output.begin() + static_cast<std::ptrdiff_t>(out));
            out += value;
            in += value + value % 2;
        } else {
            // Literal nibbles are packed two to a byte and padded to an even number of bytes: 5
            // nibbles fill 3 bytes and take up 4.
            const std::size_t bytes = (value + 1) / 2;
            if (!nibbles.fits(value) || in + bytes > input.size()) return 0;
            for (std::size_t i = 0; i < value; ++i) {
                const std::uint8_t byte = input[in + i / 2];
                nibbles.put(i % 2 == 0 ? byte >> 4 : byte);
            }
            in += (bytes + 1) / 2 * 2;
        }
    }
    return out;
}

std::size_t rtDIBInfoSize(ByteSpan dib) {
    constexpr std::size_t kCoreSize = 12, kInfoSize = 40, kMasksSize = 12;
    constexpr std::uint32_t kBitFields = 3;
    const std::uint32_t size = rtGetLE32(dib, 0);
    if (size < kCoreSize || size > dib.size()) return 0;
    const std::uint16_t depth = rtGetLE16(dib, size == kCoreSize ? 10 : 14);
    // The older header has no field for colours used, so the table is always full: 12 + 3 * 16 =
    // 60 bytes at 4 bits.
    if (size == kCoreSize) return size + (depth <= 8 ? std::size_t{3} << depth : 0);
    const std::uint32_t used = rtGetLE32(dib, 32);
    // A stated number of colours counts at any depth, because even a table that the pixels do not
    // use lies before the rows. An 8-bit bitmap that states none has 40 + 4 * 256 = 1064 bytes
    // here.
    const std::size_t colours = used != 0 ? used : depth <= 8 ? std::size_t{1} << depth : 0;
    // Longer headers include the masks in their own length, so adding them again would put the
    // rows 12 bytes too far on.
    const bool masks = rtGetLE32(dib, 16) == kBitFields && size == kInfoSize;
    return size + 4 * colours + (masks ? kMasksSize : 0);
}

namespace {

/// The fields of the older header, which has no compression and a table of 3-byte colours.
RtMetaBitmap readCoreHeader(ByteSpan info) {
    // These sizes are unsigned 16-bit values, so neither can be negative and the rows are always
    // bottom first.
    RtMetaBitmap bitmap{.width = rtGetLE16(info, 4), .height = rtGetLE16(info, 6), .bitCount = rtGetLE16(info, 10)};
    constexpr std::size_t kTripleSize = 3;
    bitmap.palette = readPalette(info, kCoreHeaderSize, kTripleSize, paletteSize(bitmap.bitCount, 0));
    bitmap.masks = readMasks(info, bitmap.bitCount, RtMetaBitmap::None);
    return bitmap;
}

/// The fields of the header of 40 bytes, and of the longer ones that begin as it does. A negative height stores the
/// rows top first, which only rows that are not run-length compressed may do.
std::optional<RtMetaBitmap> readInfoHeader(ByteSpan info) {
    RtMetaBitmap bitmap{.width = static_cast<std::int32_t>(rtGetLE32(info, 4)),
                        .height = static_cast<std::int32_t>(rtGetLE32(info, 8)),
                        .bitCount = rtGetLE16(info, 14),
                        .compression = rtGetLE32(info, 16)};
    if (bitmap.height < 0) {
        // The smallest 32-bit value has no positive counterpart, so it is refused before the
        // negation.
        if (bitmap.height == INT32_MIN ||
            (bitmap.compression != RtMetaBitmap::None && bitmap.compression != RtMetaBitmap::BitFields))
            return std::nullopt;
        bitmap.height = -bitmap.height;
        bitmap.topDown = true;
    }
    // The colours follow the header, whatever its length, and the masks that a header of 40 bytes is followed by.
    const std::size_t size = rtGetLE32(info, 0);
    // A stated length below 40 or beyond the data is ignored and 40 is used. With `BitFields`
    // after such a header the colours start at 52.
    std::size_t colours = size >= kInfoHeaderSize && size <= info.size() ? size : kInfoHeaderSize;
    constexpr std::size_t kMasksSize = 12;
    if (colours == kInfoHeaderSize && bitmap.compression == RtMetaBitmap::BitFields) colours += kMasksSize;
    constexpr std::size_t kQuadSize = 4;
    bitmap.palette = readPalette(info, colours, kQuadSize, paletteSize(bitmap.bitCount, rtGetLE32(info, 32)));
    bitmap.masks = readMasks(info, bitmap.bitCount, bitmap.compression);
    return bitmap;
}

bool isKnownCompression(std::uint32_t compression) {
    switch (compression) {
    case RtMetaBitmap::None:
    case RtMetaBitmap::Rle8:
    case RtMetaBitmap::Rle4:
    case RtMetaBitmap::BitFields:
    case RtMetaBitmap::Jpeg:
    case RtMetaBitmap::Png: return true;
    default: return false;
    }
}

/// The pixels of the JPEG or PNG file that stands for the rows, top row first; none when the file is of another kind
/// or cannot be decoded.
std::optional<gfx::Image> decodeFile(std::uint32_t compression, ByteSpan file) {
    const std::string expected = compression == RtMetaBitmap::Jpeg ? "JPG" : "PNG";
    if (gfx::imageFormatOf(file) != expected) return std::nullopt;
    // The failure stops here, so that a broken file is refused through the return value like any
    // other bad bitmap.
    try {
        return gfx::readImage(file);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<RtMetaBitmap> rtReadDIB(ByteSpan info, ByteSpan bits) {
    std::optional<RtMetaBitmap> read =
        rtGetLE32(info, 0) == kCoreHeaderSize ? readCoreHeader(info) : readInfoHeader(info);
    if (!read || read->width < 0 || !isKnownCompression(read->compression)) return std::nullopt;
    RtMetaBitmap& bitmap = *read;
    // The size comes from the decoded file, not from the header. `bits` and `rowLength` stay
    // empty, so later steps have to look at `decoded` first.
    if (bitmap.compression == RtMetaBitmap::Jpeg || bitmap.compression == RtMetaBitmap::Png) {
        std::optional<gfx::Image> decoded = decodeFile(bitmap.compression, bits);
        if (!decoded || decoded->isEmpty()) return std::nullopt;
        bitmap.decoded = std::move(*decoded);
        bitmap.width = bitmap.decoded.width(), bitmap.height = bitmap.decoded.height();
        bitmap.topDown = true;
        return read;
    }
    // One that no image could hold is refused like any other bad bitmap.
    const std::int64_t area = std::int64_t{bitmap.width} * bitmap.height;
    if (bitmap.width > gfx::Image::kMaxSide || bitmap.height > gfx::Image::kMaxSide || area > gfx::Image::kMaxPixels)
        return std::nullopt;
    // An unsupported bit count gives a row length of 0. Uncompressed, such a bitmap is still
    // returned, with no rows, and `rtDIBImage` makes an empty image of it.
    bitmap.rowLength = rtRound4(rtDIBRowBytes(bitmap.width, bitmap.bitCount));
    const auto rows = static_cast<std::size_t>(bitmap.height);
    // Dividing the limit avoids an overflow in the product: rows of 4096 bytes allow 16384 of
    // them.
    if (bitmap.rowLength != 0 && rows > kLargestBitmap / bitmap.rowLength) return std::nullopt;
    // The zeros matter: rows missing from short input and pixels skipped by a delta keep them.
    bitmap.bits.assign(bitmap.rowLength * rows, 0);

    if (bitmap.compression == RtMetaBitmap::None || bitmap.compression == RtMetaBitmap::BitFields) {
        std::copy_n(bits.begin(), std::min(bits.size(), bitmap.bits.size()), bitmap.bits.begin());
    } else if (rtDecodeDIBRLE(bitmap.bits, bitmap.rowLength, bitmap.compression, bits) == 0) {
        return std::nullopt;
    }
    return read;
}

gfx::Image rtDIBImage(const RtMetaBitmap& bitmap, bool flip) {
    if (!bitmap.decoded.isEmpty()) {
        // The decoded pixels are already top row first, which is what `flip` asks for; otherwise
        // the rows are copied in reverse.
        if (flip) return bitmap.decoded;
        gfx::Image upsideDown{bitmap.decoded.size()};
        for (std::int32_t row = 0; row < bitmap.height; ++row)
            std::ranges::copy(bitmap.decoded.row(row), upsideDown.writableRow(bitmap.height - 1 - row).begin());
        return upsideDown;
    }
    // Also catches unsupported bit counts, which the switch below would otherwise read as 24-bit
    // pixels.
    if (bitmap.rowLength == 0 || bitmap.width == 0 || bitmap.height == 0) return {};
    gfx::Image image{{bitmap.width, bitmap.height}};
    const auto colour = [&](std::size_t index) {
        return index < bitmap.palette.size() ? bitmap.palette[index] : gfx::kBlackPixel;
    };
    const auto masked = [&](std::uint32_t value) {
        return gfx::makePixel(channel(value, bitmap.masks[0]), channel(value, bitmap.masks[1]),
                              channel(value, bitmap.masks[2]));
    };
    // With 10 rows stored bottom first and `flip` set, stored row 0 lands in image row 9.
    for (std::int32_t row = 0; row < bitmap.height; ++row) {
        const std::uint8_t* stored = bitmap.bits.data() + static_cast<std::size_t>(row) * bitmap.rowLength;
        // Rows stored bottom first come out in their order unless flipped; rows stored top first the other way.
        const std::span<gfx::Pixel> pixels = image.writableRow(flip != bitmap.topDown ? bitmap.height - 1 - row : row);
        for (std::int32_t x = 0; x < bitmap.width; ++x) {
            const auto i = static_cast<std::size_t>(x);
            switch (bitmap.bitCount) {
            // The leftmost pixel is the highest bit: pixel 10 is in byte 1, shifted down by 5.
            case 1: pixels[i] = colour(stored[i / 8] >> (7 - i % 8) & 1); break;
            case 4: pixels[i] = colour(i % 2 == 0 ? stored[i / 2] >> 4 : stored[i / 2] & 0x0F); break;
            case 8: pixels[i] = colour(stored[i]); break;
            case 16: pixels[i] = masked(stored[2 * i] | stored[2 * i + 1] << 8); break;
            case 32: pixels[i] = masked(rtGetLE32({stored + 4 * i, 4}, 0)); break;
            // Only 24 bits get here, stored as blue, green, red.
            default: pixels[i] = gfx::makePixel(stored[3 * i + 2], stored[3 * i + 1], stored[3 * i]); break;
            }
        }
    }
    return image;
}

gfx::Pattern rtMakeDIBPattern(const RtMetaBitmap& bitmap) {
    gfx::Pattern pattern{};
    const std::size_t length = rtRound4(static_cast<std::size_t>(std::trunc(bitmap.bitCount * 0.125 * bitmap.width)));
    const auto height = static_cast<std::size_t>(bitmap.height);
    // A bitmap of fewer rows leaves the rest of the pattern at its initial value.
    for (std::size_t row = 0; row < pattern.rows.size() && row < height; ++row) {
        // Counted from the bitmap's bottom row, wherever that is stored.
        const std::size_t at = (bitmap.topDown ? height - 1 - row : row) * length;
        // A stored 0xF0 becomes 0x0F. The bounds test also covers a decoded JPEG or PNG, which has
        // no stored bytes and leaves the pattern as it began.
        if (at < bitmap.bits.size()) pattern.rows[row] = static_cast<std::uint8_t>(~bitmap.bits[at]);
    }
    return pattern;
}

} // namespace quillet
