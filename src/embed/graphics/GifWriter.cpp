/*
 * Encodes an indexed image as GIF bytes in memory and can write them to a file. `encodeGif`
 * refuses an image that does not fit, then emits the header, the palette, the image descriptor and
 * the pixel codes in that order. `LzwCoder` packs the pixels into one run of codes, which
 * `encodeGif` cuts into sub-blocks that each start with their length. A coder serves one image:
 * its constructor already writes the clear code, and `encode` moves the output buffer away.
 */
#include "embed/graphics/GifWriter.h"

#include "platform/os/Failure.h"
#include "platform/os/FileSystem.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace quillet {
namespace {

constexpr std::size_t kMostColors = 256;
constexpr std::size_t kSubBlockSize = 255;

/// Turns colour indexes into LZW codes of growing width, packed from the lowest bit up.
class LzwCoder {
public:
    explicit LzwCoder(int codeSize) : codeSize_(codeSize), clearCode_(1U << codeSize) {
        reset();
        put(clearCode_);
    }

    Bytes encode(ByteSpan indexes) {
        std::optional<std::uint32_t> prefix;
        for (const std::uint8_t index : indexes) prefix = prefix ? extend(*prefix, index) : index;
        if (prefix) {
            put(*prefix);
            // A reader adds a string for this last code too, and may widen for it.
            if (nextCode_ >> width_ != 0 && width_ < kWidest) ++width_;
        }
        // The end code is one above the clear code. Bits left over then go out as a last byte
        // whose upper bits are zero.
        put(clearCode_ + 1);
        if (bitCount_ > 0) out_.push_back(static_cast<std::uint8_t>(bits_));
        return std::move(out_);
    }

private:
    static constexpr int kWidest = 12;
    static constexpr std::size_t kSlotCount = 9973;
    static constexpr std::size_t kSlotStep = 2039;

    struct Slot {
        std::uint32_t string = 0;
        std::uint32_t code = 0; ///< 0 while the slot is free.
    };

    /// The prefix that goes on: the longer string when it is known, else the index alone.
    std::uint32_t extend(std::uint32_t prefix, std::uint8_t index) {
        // A prefix is below 4096, so prefix and index together form a unique 20-bit key. The table
        // size is prime, so the fixed step reaches every slot, and with at most 4096 codes there
        // is always a free one to end the search.
        const std::uint32_t string = prefix << 8 | index;
        std::size_t at = (std::uint32_t{index} << 8 ^ prefix) % kSlotCount;
        for (; slots_[at].code != 0; at = (at + kSlotStep) % kSlotCount) {
            if (slots_[at].string == string) return slots_[at].code;
        }
        put(prefix);
        // With all 12-bit codes used up, the clear code must still go out at the old width;
        // `reset` narrows it only afterwards. The string just missed is not stored.
        if (nextCode_ == 1U << kWidest) {
            put(clearCode_);
            reset();
        } else {
            // The width grows just before the first code that needs it is assigned: with a code
            // size of 8, codes are 9 bits wide until 512 is handed out, and 10 from then on.
            if (nextCode_ >> width_ != 0) ++width_;
            slots_[at] = {string, nextCode_++};
        }
        return index;
    }

    void reset() {
        slots_.assign(kSlotCount, {});
        nextCode_ = clearCode_ + 2;
        width_ = codeSize_ + 1;
    }

    void put(std::uint32_t code) {
        // Fewer than 8 bits are left over between calls, so a code of 12 bits always fits above
        // them.
        bits_ |= code << bitCount_;
        for (bitCount_ += width_; bitCount_ >= 8; bitCount_ -= 8, bits_ >>= 8)
            out_.push_back(static_cast<std::uint8_t>(bits_));
    }

    int codeSize_;
    std::uint32_t clearCode_;
    std::uint32_t nextCode_ = 0;
    int width_ = 0;
    std::vector<Slot> slots_;
    std::uint32_t bits_ = 0;
    int bitCount_ = 0;
    Bytes out_;
};

bool fitsTheFormat(const gfx::IndexedImage& image) {
    const auto [width, height] = image.size;
    // The area is computed in 64 bits, since 65535 by 65535 would overflow 32. An empty palette
    // passes only when there are no pixels.
    return std::min(width, height) >= 0 && std::max(width, height) <= UINT16_MAX &&
           std::ssize(image.indexes) == std::int64_t{width} * height && image.palette.size() <= kMostColors &&
           std::ranges::all_of(image.indexes, [&](std::uint8_t index) { return index < image.palette.size(); });
}

void writePalette(ByteWriter& out, const std::vector<gfx::Pixel>& palette, std::size_t size) {
    std::optional<std::uint8_t> transparent;
    for (std::size_t i = 0; i < size; ++i) {
        const gfx::Color color = i < palette.size() ? gfx::toColor(palette[i]) : gfx::kBlack;
        out.u8(color.red).u8(color.green).u8(color.blue);
        if (color == gfx::kWhite) transparent = static_cast<std::uint8_t>(i);
    }
    // This block has to come between the palette and the image it applies to. Without a white
    // entry it is left out.
    constexpr std::uint8_t kTransparencyExtension[] = {0x21, 0xF9, 4, 1, 0, 0};
    if (transparent) out.bytes(kTransparencyExtension).u8(*transparent).u8(0);
}

} // namespace

Bytes encodeGif(const gfx::IndexedImage& image) {
    if (!fitsTheFormat(image)) throw Failure(os::BadParameter);
    constexpr int kPaletteOfEightBitColors = 0xF0;
    // The bits needed for the highest index: 5 colours give 3 bits and a palette of 8 entries.
    // Fewer than 2 colours count as 2.
    const int depth = static_cast<int>(std::bit_width(std::max<std::size_t>(image.palette.size(), 2) - 1));
    const auto width = static_cast<std::uint16_t>(image.size.width);
    const auto height = static_cast<std::uint16_t>(image.size.height);

    ByteWriter out(ByteOrder::Little);
    out.text("GIF89a").u16(width).u16(height).u8(static_cast<std::uint8_t>(kPaletteOfEightBitColors | (depth - 1)));
    out.zeros(2);
    writePalette(out, image.palette, std::size_t{1} << depth);

    // The format wants a code size of at least 2, even for a two-colour image whose depth is 1.
    const int codeSize = std::max(depth, 2);
    out.text(",").u16(0).u16(0).u16(width).u16(height).u8(0).u8(static_cast<std::uint8_t>(codeSize));
    const Bytes codes = LzwCoder(codeSize).encode(image.indexes);
    for (ByteSpan rest = codes; !rest.empty();) {
        // 600 bytes of codes go out as blocks of 255, 255 and 90; the zero length written after
        // the loop ends the list.
        const std::size_t count = std::min(rest.size(), kSubBlockSize);
        out.u8(static_cast<std::uint8_t>(count)).bytes(rest.first(count));
        rest = rest.subspan(count);
    }
    return out.u8(0).text(";").take();
}

GifResult writeGifFile(const std::string& path, const gfx::IndexedImage& image) {
    // Holds the answer for the step under way. Once the file is open it becomes `WriteFailed`,
    // which also covers an image that `encodeGif` refuses.
    GifResult failure = GifResult::CannotCreate;
    try {
        os::FileReplacement file(path);
        failure = GifResult::WriteFailed;
        file.append(encodeGif(image));
        file.commit();
        return GifResult::Written;
    } catch (const Failure&) {
        return failure;
    } catch (const std::bad_alloc&) {
        return GifResult::OutOfMemory;
    }
}

} // namespace quillet
