/*
 * Converts between PNG data and images: libpng's simplified interface handles the pixels, and the
 * code here handles the pHYs chunk. Reading decodes the pixels first and then walks the raw chunks
 * for the resolution; writing encodes the whole file first and then splices the chunk in behind
 * the header.
 */
#include "platform/gfx/codecs/Codecs.h"
#include "platform/gfx/qt/ImageAccess.h"

#include <png.h>
#include <zlib.h>

#include <bit>

namespace quillet::gfx {
namespace {

// A pixel is a 32-bit word with alpha in its top byte, so its bytes lie in memory as B, G, R, A on
// a little-endian machine.
constexpr png_uint_32 kPixelFormat = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
constexpr std::size_t kSignatureSize = 8;
// Length 4, type 4, data 13 and checksum 4.
constexpr std::size_t kHeaderChunkSize = 25;
constexpr std::uint32_t kResolutionChunk = fourCC("pHYs");
constexpr std::uint32_t kResolutionChunkLength = 9;
constexpr std::uint8_t kUnitMetre = 1;

// Frees libpng's state on every way out, including a thrown failure. A copy would share that state
// and free it twice.
struct PngImage : png_image {
    PngImage() : png_image{} { version = PNG_IMAGE_VERSION; }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
    ~PngImage() { png_image_free(this); }
};

// The interface of libpng that reports errors by its results leaves the resolution chunk to us.

Resolution resolutionOf(ByteSpan data) {
    ByteReader in{data};
    in.skip(kSignatureSize);
    for (;;) {
        const std::uint32_t length = in.u32();
        const std::uint32_t type = in.u32();
        // The resolution chunk must come before the image data, so the search can end here.
        if (type == fourCC("IDAT")) return {};
        ByteReader chunk = in.slice(length);
        in.skip(sizeof(std::uint32_t)); // checksum
        if (type == kResolutionChunk && length == kResolutionChunkLength) {
            // Braces evaluate from left to right, which reads the horizontal value before the
            // vertical one.
            const Resolution resolution{dotsPerInch(chunk.u32()), dotsPerInch(chunk.u32())};
            // With any other unit the two numbers give only the shape of a pixel, not a
            // resolution.
            return chunk.u8() == kUnitMetre ? resolution : Resolution{};
        }
    }
}

Bytes resolutionChunk(Resolution resolution) {
    ByteWriter body;
    body.u32(kResolutionChunk).i32(dotsPerMetre(resolution.horizontal)).i32(dotsPerMetre(resolution.vertical));
    body.u8(kUnitMetre);
    // The checksum covers type and data but not the length, which is why the body starts with the
    // type and the length is written outside it.
    const auto checksum = static_cast<std::uint32_t>(crc32_z(0, body.data().data(), body.size()));
    return ByteWriter{}.u32(kResolutionChunkLength).bytes(body.data()).u32(checksum).take();
}

} // namespace

Image readPng(ByteSpan data) {
    PngImage png;
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) failDamagedPicture();
    // The size comes from the file's header and is checked before memory is allocated for it.
    checkImageSize(png.width, png.height);
    QImage pixels =
        newPixels({static_cast<std::int32_t>(png.width), static_cast<std::int32_t>(png.height)}, QImage::Format_ARGB32);
    png.format = kPixelFormat;
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    if (!png_image_finish_read(&png, nullptr, pixels.bits(), 0, nullptr)) failDamagedPicture();
    return ImageAccess::make(pixels, resolutionOf(data));
}

Bytes writePng(const Image& image) {
    PngImage png;
    png.width = static_cast<png_uint_32>(image.width());
    png.height = static_cast<png_uint_32>(image.height());
    png.format = kPixelFormat;
    // An upper bound for the encoded file; the write then sets `size` to the bytes used, and the
    // buffer is cut to that.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    Bytes file(size);
    if (!png_image_write_to_memory(&png, file.data(), &size, 0, image.row(0).data(), 0, nullptr)) {
        throw Failure{os::OutOfMemory};
    }
    file.resize(size);
    if (const Resolution resolution = image.resolution(); resolution.horizontal > 0 && resolution.vertical > 0) {
        const Bytes chunk = resolutionChunk(resolution);
        // Offset 8 + 25 = 33, right after the header chunk and so ahead of the image data.
        file.insert(file.begin() + kSignatureSize + kHeaderChunkSize, chunk.begin(), chunk.end());
    }
    file.shrink_to_fit();
    return file;
}

} // namespace quillet::gfx
