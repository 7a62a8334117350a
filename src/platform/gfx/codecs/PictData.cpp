/*
 * Decodes the operands of PICT operations from a big-endian byte reader, which each function
 * leaves just past what it read. Bitmaps and pixel maps share one path: `readPixelMap` checks the
 * layout, the palette is read when there is one, and `readPixels` has `readRow` unpack and convert
 * each row. Work that a few bytes can inflate is charged to the picture's `Budget`. Sizes that
 * contradict each other end in a `Failure`.
 */
#include "platform/gfx/codecs/PictData.h"

#include "platform/gfx/codecs/Codecs.h"

#include <algorithm>
#include <bit>

namespace quillet::gfx::pict {
namespace {

// Two bytes of size and eight of bounds, the least that a polygon or region can have.
constexpr std::size_t kSizeAndBounds = 10;
constexpr std::int16_t kEndOfList = 0x7FFF;

// The defaults describe a plain bitmap, one bit deep, since `readPixelMap` reads those fields only
// for a coloured map.
struct PixelMap {
    bool colored = false;
    std::size_t rowBytes = 0;
    Rect bounds;
    Packing packing = Packing::Default;
    std::size_t depth = 1;
    std::size_t components = 1;
    std::vector<Pixel> palette;

    [[nodiscard]] std::size_t width() const { return static_cast<std::size_t>(bounds.width()); }
    // Deeper pixels hold their colour themselves and have no palette.
    [[nodiscard]] bool isDirect() const { return depth > 8; }
};

/// The body of a polygon or a region, whose size word counts itself.
ByteReader readSized(ByteReader& in) {
    const std::size_t size = in.u16();
    if (size < kSizeAndBounds) failDamagedPicture();
    return in.slice(size - sizeof(std::uint16_t));
}

PixelMap readPixelMap(ByteReader& in) {
    PixelMap map;
    const std::uint16_t rowWord = in.u16();
    // The top bit of the row size tells a pixel map from a bitmap and is no part of the size.
    map.colored = (rowWord & kPixelMapFlag) != 0;
    map.rowBytes = rowWord & ~kPixelMapFlag;
    map.bounds = readRect(in);
    if (map.colored) {
        in.skip(2); // version
        map.packing = Packing{in.u16()};
        in.skip(14); // packed size, resolution, pixel type
        map.depth = in.u16();
        map.components = in.u16();
        in.skip(14); // component size, plane size, two addresses
    }
    // The depth must be 1, 2, 4, 8, 16 or 32, and a row must hold its pixels: 10 pixels of 4 bits
    // need 5 bytes. The row decoders index without further checks and rely on this.
    const bool knownDepth = std::has_single_bit(map.depth) && map.depth <= 32;
    if (map.bounds.isEmpty() || !knownDepth || map.rowBytes * 8 < map.width() * map.depth) failDamagedPicture();
    return map;
}

std::vector<Pixel> readPalette(ByteReader& in) {
    constexpr std::uint16_t kInIndexOrder = 0x8000;
    in.skip(4); // seed
    const bool inOrder = (in.u16() & kInIndexOrder) != 0;
    // The count is stored less one, so -1 means no entries. Entries that are not listed stay
    // black, and of two with one index the later wins.
    const int count = in.i16() + 1;
    std::vector<Pixel> palette(256, kBlackPixel);
    for (int i = 0; i < count; ++i) {
        const int stated = in.u16();
        palette[static_cast<std::size_t>((inOrder ? i : stated) & 0xFF)] = toPixel(readColor(in));
    }
    return palette;
}

/// Undoes the run-length packing of items of `itemSize` bytes, into exactly `size` bytes.
Bytes unpackRow(ByteReader packed, std::size_t itemSize, std::size_t size) {
    Bytes row;
    while (!packed.atEnd() && row.size() < size) {
        // A code from 0 up is followed by code + 1 items to copy, a negative one by a single item
        // to repeat 1 - code times. With one-byte items, 2 A B C -2 D gives A B C D D D. The code
        // -128 does nothing.
        const int code = packed.i8();
        if (code == -128) continue;
        const ByteSpan items = packed.bytes(code >= 0 ? static_cast<std::size_t>(code + 1) * itemSize : itemSize);
        for (int copies = code >= 0 ? 1 : 1 - code; copies > 0; --copies)
            row.insert(row.end(), items.begin(), items.end());
    }
    // Cuts what the last run wrote too much and fills a short row with zeros, so the decoders get
    // the length they count on.
    row.resize(size);
    return row;
}

void decodeIndexed(const PixelMap& map, ByteSpan row, std::span<Pixel> pixels) {
    for (std::size_t x = 0; x < pixels.size(); ++x) {
        const std::size_t bit = x * map.depth;
        // The leftmost pixel has the highest bits. At depth 4, pixel 3 starts at bit 12, so it is
        // the low half of byte 1, shifted by 8 - 4 - 4 = 0.
        const std::size_t index = (row[bit / 8] >> (8 - map.depth - bit % 8)) & ((1U << map.depth) - 1);
        pixels[x] = index < map.palette.size() ? map.palette[index] : kBlackPixel;
    }
}

void decodeFiveBit(ByteSpan row, std::span<Pixel> pixels) {
    ByteReader in{row};
    // Spreads 0 to 31 over 0 to 255, so 31 gives 255 and 16 gives 131. The mask drops the bits of
    // the neighbouring channels.
    const auto widen = [](int bits) { return static_cast<std::uint8_t>((bits & 31) * 255 / 31); };
    for (Pixel& pixel : pixels) {
        const int value = in.u16();
        pixel = makePixel(widen(value >> 10), widen(value >> 5), widen(value));
    }
}

/// Pixel x has its red at `first + x * step`, and its green and blue each `gap` further on.
void decodeBytes(ByteSpan row, std::size_t first, std::size_t step, std::size_t gap, std::span<Pixel> pixels) {
    for (std::size_t x = 0, at = first; x < pixels.size(); ++x, at += step) {
        pixels[x] = makePixel(row[at], row[at + gap], row[at + 2 * gap]);
    }
}

void readRow(ByteReader& in, const PixelMap& map, bool packable, std::span<Pixel> pixels) {
    const std::size_t width = map.width();
    const bool packed = packable && map.rowBytes >= kShortestPackedRow && map.packing != Packing::None;
    if (map.depth == 32 && packed && map.packing == Packing::DropPadding) {
        return decodeBytes(in.bytes(3 * width), 0, 3, 1, pixels);
    }
    // A packed row is preceded by its packed length, in one byte up to a row size of 250 and in
    // two beyond. Other rows are stored whole.
    const auto row = [&](std::size_t itemSize, std::size_t size) {
        if (packed)
            return unpackRow(in.slice(map.rowBytes > kLongestByteCountedRow ? in.u16() : in.u8()), itemSize, size);
        const ByteSpan bytes = in.bytes(size);
        return Bytes(bytes.begin(), bytes.end());
    };
    if (!map.isDirect()) return decodeIndexed(map, row(1, map.rowBytes), pixels);
    if (map.depth == 16) return decodeFiveBit(row(2, map.rowBytes), pixels);
    if (!packed) return decodeBytes(row(1, map.rowBytes), 1, 4, 1, pixels);
    // A packed 32-bit row holds one plane per component, with alpha, if any, first. At width 100
    // with four components, red starts at 100, green at 200 and blue at 300.
    const std::size_t alphaPlane = map.components == 4 ? width : 0;
    decodeBytes(row(1, alphaPlane + 3 * width), alphaPlane, 1, width, pixels);
}

Image readPixels(ByteReader& in, const PixelMap& map, bool packable, Budget& budget) {
    // Every row takes at least one byte, so a height beyond the bytes left is rejected before
    // memory is taken for the image.
    if (in.remaining() < static_cast<std::size_t>(map.bounds.height())) failDamagedPicture();
    // Long rows count even when few of their pixels are used: a width of 1 with 4000 bytes a row
    // costs 1000 for each.
    budget.spend(static_cast<std::int64_t>(std::max(map.width(), map.rowBytes / 4)) * map.bounds.height());
    Image image{map.bounds.size()};
    for (std::int32_t y = 0; y < image.height(); ++y) readRow(in, map, packable, image.writableRow(y));
    return image;
}

/// The operations that we skip and whose size no rule gives.
constexpr std::pair<std::uint16_t, std::size_t> kOperandSizes[] = {
    {0x06, 4}, // space extra
    {0x10, 8}, // text ratio
    {0x15, 2}, // pen fraction
    {0x16, 2}, // character extra
    {0x1D, 6}, // highlight colour
    {0x1F, 6}, // blending colour
    {0xA0, 2}, // short comment
};

} // namespace

void Budget::spend(std::int64_t pixels) {
    left_ -= pixels;
    if (left_ < 0) throw Failure{os::OutOfMemory, "The picture is too large."};
}

Point readPoint(ByteReader& in) {
    // The vertical coordinate is stored first, so it has to be read before the braces read the
    // horizontal one.
    const std::int16_t y = in.i16();
    return {in.i16(), y};
}

Rect readRect(ByteReader& in) {
    const Point topLeft = readPoint(in);
    const Point bottomRight = readPoint(in);
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

Color readColor(ByteReader& in) {
    // Keeps the high byte of each 16-bit channel. The braces below guarantee that red, green and
    // blue are read in that order.
    const auto channel = [&] { return static_cast<std::uint8_t>(in.u16() >> 8); };
    return {channel(), channel(), channel()};
}

Pattern readPattern(ByteReader& in) {
    Pattern pattern;
    std::ranges::copy(in.bytes(pattern.rows.size()), pattern.rows.begin());
    return pattern;
}

Polygon readPolygon(ByteReader& in) {
    ByteReader body = readSized(in);
    body.skip(8); // bounds
    Polygon polygon;
    while (body.remaining() >= 4) polygon.points.push_back(readPoint(body));
    return polygon;
}

/// A region lists, row by row, the spans in which everything from that row down changes sides.
Region readRegion(ByteReader& in, Budget& budget) {
    constexpr std::int64_t kPixelsPerRect = 16;
    ByteReader body = readSized(in);
    const Rect bounds = readRect(body);
    // Nothing after the bounds means that the region is the rectangle itself.
    if (body.atEnd()) return bounds;

    Region region;
    for (std::int16_t y = body.i16(); y != kEndOfList; y = body.i16()) {
        for (std::int16_t left = body.i16(); left != kEndOfList; left = body.i16()) {
            // Each span flips everything from its row to the bottom. With bounds from 0 to 8, a
            // span 0 to 10 at row 0 and a span 5 to 10 at row 5 leave 0 to 10 above row 5 and 0 to
            // 5 below it.
            region ^= Rect{left, y, body.i16(), bounds.bottom};
            // Each flip rebuilds the whole region, so the charge grows with the rectangles it has
            // by then.
            budget.spend(kPixelsPerRect * std::ssize(region.rects()));
        }
    }
    return region & bounds;
}

Pattern readColorPattern(ByteReader& in, Budget& budget) {
    constexpr std::uint16_t kOneColor = 2;
    const std::uint16_t kind = in.u16();
    const Pattern pattern = readPattern(in);
    if (kind == kOneColor) {
        in.skip(6);
    } else {
        PixelMap map = readPixelMap(in);
        map.palette = readPalette(in);
        // The image is thrown away, but its rows have to be read, as only their own length bytes
        // tell where the next operand starts.
        readPixels(in, map, true, budget);
    }
    return pattern;
}

Transfer transferOf(std::uint16_t mode) {
    constexpr std::uint16_t kTransparent = 36;
    constexpr std::uint16_t kGreyedText = 49;
    constexpr std::uint16_t kDither = 64;
    constexpr Transfer kBasic[] = {Transfer::Copy, Transfer::Over, Transfer::Invert, Transfer::Over};
    mode &= ~kDither;
    // Modes 0 to 15 repeat in fours here: 10 is taken as 2, which inverts. The dither bit is gone
    // by now, so 64 copies like 0, and modes that are not known copy too.
    if (mode < 16) return kBasic[mode % 4];
    return mode == kTransparent ? Transfer::Over : mode == kGreyedText ? Transfer::Dim : Transfer::Copy;
}

ImageCopy readBits(ByteReader& in, Opcode opcode, Color fore, Color back, Budget& budget) {
    const bool direct = opcode == DirectBits || opcode == MaskedDirectBits;
    if (direct) in.skip(4); // base address
    PixelMap map = readPixelMap(in);
    // The opcode decided whether a base address was skipped, so a depth of the other sort means
    // that the operands were misread.
    if (direct != map.isDirect()) failDamagedPicture();
    // In a plain bitmap a 0 bit takes the background colour and a 1 bit the foreground.
    if (!direct) map.palette = map.colored ? readPalette(in) : std::vector{toPixel(back), toPixel(fore)};

    ImageCopy copy;
    // The source is stated in the coordinates of the map's bounds: with a left edge of 100, 110
    // becomes column 10.
    copy.source = readRect(in).translated(-map.bounds.topLeft());
    copy.destination = readRect(in);
    copy.mode = transferOf(in.u16());
    if (opcode == MaskedBits || opcode == MaskedPackedBits || opcode == MaskedDirectBits) {
        copy.mask = readRegion(in, budget);
    }
    copy.image = readPixels(in, map, opcode >= PackedBits, budget);
    return copy;
}

void skipOperands(ByteReader& in, std::uint16_t opcode) {
    constexpr std::uint16_t kLongComment = 0xA1;
    const auto within = [opcode](int first, int last) { return opcode >= first && opcode <= last; };
    // Only the kind is passed here; the length that follows it is handled by the next test, whose
    // range includes this opcode.
    if (opcode == kLongComment) in.skip(2); // kind
    if (within(0x24, 0x2F) || within(0x92, 0x9F) || within(kLongComment, 0xAF)) {
        in.skip(in.u16());
    } else if (within(0xD0, 0xFE) || within(0x8100, 0xFFFF)) {
        in.skip(in.u32());
    } else if (within(0x100, 0x7FFF)) {
        // The high byte counts the words of operands, so 0x0C00 has 24 bytes. Opcodes that match
        // no rule and are not listed have none.
        in.skip(2U * (opcode >> 8));
    } else {
        for (const auto& [listed, size] : kOperandSizes) {
            if (listed == opcode) in.skip(size);
        }
    }
}

} // namespace quillet::gfx::pict
