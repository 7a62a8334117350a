/*
 * Builds enhanced metafiles in memory and plays them, so that tests can compare the picture as
 * text. An Emf begins with a header, and its drawing calls append records through add, which alone
 * writes a record's type, size and padding; they return the Emf so that calls can be chained.
 * played appends the end-of-file record and hands the bytes to the player, and drawn turns its
 * picture into text. The header is not updated as records are added. dibHeader and emfTransform
 * make the data that bitmap and transform records carry.
 */
#include "support/Metafiles.h"

#include "richtext/metafile/MetafilePlayer.h"
#include "support/Pixels.h"

#include <algorithm>
#include <bit>

namespace quillet::test {
namespace {

// Writes the value lowest byte first, so 0x10000 becomes 00 00 01 00. The four bytes must exist
// already, as nothing is resized here.
void put(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

// The given header replaces the default one unchanged, so records can follow a header of another
// size or version.
Emf Emf::after(Bytes header) {
    Emf emf;
    emf.bytes_ = std::move(header);
    return emf;
}

Bytes Emf::header(std::uint16_t handles, std::uint32_t size, const Device& device, std::uint32_t version) {
    // The fields below reach up to byte 88, so the buffer is never shorter, while the size field
    // keeps what was asked: a size of 40 gives 88 bytes that claim 40.
    Bytes bytes(std::max<std::uint32_t>(size, 88), 0);
    put(bytes, 0, 1);
    put(bytes, 4, size);
    for (std::size_t i = 0; i < 4; ++i) {
        put(bytes, 8 + 4 * i, static_cast<std::uint32_t>(device.bounds[i]));
        put(bytes, 24 + 4 * i, static_cast<std::uint32_t>(device.frame[i]));
        put(bytes, 72 + 4 * i, static_cast<std::uint32_t>(device.size[i]));
    }
    put(bytes, 40, 0x464D4520);
    put(bytes, 44, version);
    bytes[56] = static_cast<std::uint8_t>(handles);
    return bytes;
}

Emf& Emf::add(EmrType type, std::vector<std::int32_t> words) {
    return add(type, std::move(words), {});
}

Emf& Emf::add(EmrType type, std::vector<std::int32_t> words, ByteSpan tail) {
    const std::size_t start = bytes_.size();
    // The size counts its own word and the type's. Two words and a tail of 5 bytes give 8 + 8 + 8
    // = 24; the 3 bytes of padding are the zeros from resize.
    const std::size_t size = 8 + 4 * words.size() + (tail.size() + 3) / 4 * 4;
    bytes_.resize(start + size, 0);
    put(bytes_, start, static_cast<std::uint32_t>(type));
    put(bytes_, start + 4, static_cast<std::uint32_t>(size));
    for (std::size_t i = 0; i < words.size(); ++i) put(bytes_, start + 8 + 4 * i, static_cast<std::uint32_t>(words[i]));
    std::ranges::copy(tail, bytes_.begin() + static_cast<std::ptrdiff_t>(start + 8 + 4 * words.size()));
    return *this;
}

Emf& Emf::pen(int handle, std::uint32_t colour, int style) {
    // The pen's width is a point in this record, here (1, 0), and comes before the colour.
    return add(EmrType::CreatePen, {handle, style, 1, 0, static_cast<std::int32_t>(colour)});
}

Emf& Emf::brush(int handle, std::uint32_t colour, int style) {
    return add(EmrType::CreateBrushIndirect, {handle, style, static_cast<std::int32_t>(colour), 0});
}

Emf& Emf::select(std::uint32_t handle) {
    return add(EmrType::SelectObject, {static_cast<std::int32_t>(handle)});
}

Emf& Emf::rectangle(int left, int top, int right, int bottom) {
    return add(EmrType::Rectangle, {left, top, right, bottom});
}

Emf& Emf::font(int handle, std::int32_t height, std::int32_t escapement, std::u16string_view face) {
    constexpr std::int32_t kNormalWeight = 400;
    constexpr std::size_t kFaceAt = 8, kFaceUnits = 32;
    std::vector<std::int32_t> words{handle, height, 0, escapement, 0, kNormalWeight};
    words.resize(kFaceAt + kFaceUnits / 2, 0); // the one-byte fields, then the face name, two units to a word
    // At most 31 units are copied, so a zero always ends the name. The even unit goes in the low
    // half: "Ab" makes the first word 0x00620041.
    for (std::size_t i = 0; i < std::min(face.size(), kFaceUnits - 1); ++i)
        words[kFaceAt + i / 2] |= static_cast<std::int32_t>(std::uint32_t{face[i]} << (i % 2 * 16));
    add(EmrType::ExtCreateFontIndirectW, std::move(words));
    return select(static_cast<std::uint32_t>(handle));
}

Emf& Emf::bitmap(EmrType type, const gfx::Rect& destination, ByteSpan info, ByteSpan bits,
                 std::optional<gfx::Rect> source) {
    constexpr std::int32_t kSourceCopy = 0x00CC0020;
    const auto infoLength = static_cast<std::int32_t>(info.size());
    const auto bitsLength = static_cast<std::int32_t>(bits.size());
    const std::int32_t width = destination.width(), height = destination.height();
    const gfx::Rect from = source.value_or(gfx::Rect{0, 0, width, height});
    // Both layouts begin with the record's bounds, left empty, and the destination's corner.
    std::vector<std::int32_t> words{0, 0, 0, 0, destination.left, destination.top};
    // Offsets count from the record's start, hence the 8 bytes for type and size. The argument is
    // the number of words in the finished record, since the bitmap follows them all: with 18 words
    // and 48 bytes of info, the info lies at 80 and the bits at 128.
    const auto place = [&](std::size_t wordsBefore) {
        const auto infoAt = static_cast<std::int32_t>(8 + 4 * wordsBefore);
        return std::vector<std::int32_t>{infoAt, infoLength, infoAt + (infoLength + 3) / 4 * 4, bitsLength};
    };
    if (type == EmrType::StretchDiBits) {
        // The source, where the bitmap lies, its colour usage and raster operation, and the destination's size.
        words.insert(words.end(), {from.left, from.top, from.width(), from.height()});
        // 6 words so far, 4 for the source, these 4 and the last 4 make 18. Adding a word to the
        // record means changing this count.
        const std::vector<std::int32_t> at = place(18);
        words.insert(words.end(), at.begin(), at.end());
        words.insert(words.end(), {0, kSourceCopy, width, height});
    } else {
        // The destination's size, the raster operation, the source's corner, its transform and background colour,
        // its colour usage and where the bitmap lies; a stretching copy also gives the source's size.
        words.insert(words.end(), {width, height, kSourceCopy, from.left, from.top});
        // The identity transform, each float stored by its bit pattern.
        for (const float value : {1.0F, 0.0F, 0.0F, 1.0F, 0.0F, 0.0F})
            words.push_back(std::bit_cast<std::int32_t>(value));
        words.insert(words.end(), {0, 0});
        // 6 + 5 + 6 + 2 words and these 4 make 23; a stretching copy adds 2 for the source's size.
        const std::vector<std::int32_t> at = place(type == EmrType::StretchBlt ? 25 : 23);
        words.insert(words.end(), at.begin(), at.end());
        if (type == EmrType::StretchBlt) words.insert(words.end(), {from.width(), from.height()});
    }
    Bytes tail(info.begin(), info.end());
    // Pads the info so that the bits start where place says; add pads the end of the bits.
    tail.resize((tail.size() + 3) / 4 * 4, 0);
    tail.insert(tail.end(), bits.begin(), bits.end());
    return add(type, std::move(words), tail);
}

std::string Emf::drawn(gfx::Size size) {
    const gfx::Picture picture = played(size);
    return picture.isEmpty() ? "none" : sketch(picture.toImage());
}

gfx::Picture Emf::played(gfx::Size size) {
    // Stays in the bytes, so records added after playing would follow the end of the file.
    add(EmrType::Eof, {0, 0, 0});
    return rtMetafileToPicture(bytes_, gfx::Rect::at({}, size));
}

Bytes dibHeader(std::int32_t width, std::int32_t height, std::uint16_t bitCount, std::uint32_t compression,
                const std::vector<std::uint32_t>& colours) {
    constexpr std::uint32_t kInfoSize = 40;
    Bytes bytes(kInfoSize + 4 * colours.size(), 0);
    put(bytes, 0, kInfoSize);
    put(bytes, 4, static_cast<std::uint32_t>(width));
    // The cast keeps a negative height's bits, which in a bitmap header means rows from the top
    // down.
    put(bytes, 8, static_cast<std::uint32_t>(height));
    bytes[12] = 1;
    bytes[14] = static_cast<std::uint8_t>(bitCount);
    put(bytes, 16, compression);
    put(bytes, 32, static_cast<std::uint32_t>(colours.size()));
    for (std::size_t i = 0; i < colours.size(); ++i) put(bytes, kInfoSize + 4 * i, colours[i]);
    return bytes;
}

std::vector<std::int32_t> emfTransform(float m11, float m12, float m21, float m22, float dx, float dy) {
    std::vector<std::int32_t> words;
    // Stored by bit pattern, not converted: 1.0F becomes 0x3F800000.
    for (const float value : {m11, m12, m21, m22, dx, dy}) words.push_back(std::bit_cast<std::int32_t>(value));
    return words;
}

std::string drawnWith(const std::vector<std::pair<EmrType, std::vector<std::int32_t>>>& records, gfx::Size size) {
    Emf emf;
    // Handles 1 and 2 are taken here, so a record that creates another object should use a
    // different one unless it means to replace these.
    emf.brush(1, kEmfBlack).select(1).pen(2, kEmfRed).select(2);
    for (const auto& [type, words] : records) emf.add(type, words);
    return emf.drawn(size);
}

} // namespace quillet::test
