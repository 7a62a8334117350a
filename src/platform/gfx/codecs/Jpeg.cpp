/*
 * Reads and writes JPEG through TurboJPEG, whose handles are owned by `Codec` so that they are
 * freed when a failure is thrown. The library delivers and takes pixels only; the resolution is
 * read from the JFIF header, and patched into it after compression, by the code here. Images in
 * inks are decoded as such and turned into colours in place.
 */
#include "platform/gfx/codecs/Codecs.h"
#include "platform/gfx/qt/ImageAccess.h"

#include <turbojpeg.h>

#include <algorithm>
#include <bit>
#include <memory>

namespace quillet::gfx {
namespace {

// A pixel is a 32-bit number with alpha on top, so the order of its bytes in memory depends on the
// machine.
constexpr int kPixelFormat = std::endian::native == std::endian::little ? TJPF_BGRA : TJPF_ARGB;

// Where a JFIF header has its name and its density.
constexpr std::size_t kNameOffset = 6;
constexpr std::size_t kDensityOffset = 13;
constexpr std::size_t kDensitySize = 5;
constexpr std::uint8_t kUnitInch = 1;
constexpr std::uint8_t kUnitCentimetre = 2;

using Codec = std::unique_ptr<void, decltype(&tjDestroy)>;

// Checked before the handle is wrapped, so every `Codec` holds a live one.
Codec own(tjhandle handle) {
    if (handle == nullptr) throw Failure{os::OutOfMemory};
    return {handle, tjDestroy};
}

/// A warning means stray bytes, which many cameras write, or missing pixels; only the latter is damage.
void check(const Codec& codec, int result) {
    if (result == 0) return;
    const std::string_view message = tjGetErrorStr2(codec.get());
    if (tjGetErrorCode(codec.get()) != TJERR_WARNING || message.find("extraneous bytes") == std::string_view::npos) {
        failDamagedPicture();
    }
}

// The length is tested first: `substr` throws when its offset lies past the end, and callers go on
// to the density without another test.
bool hasJfifHeader(ByteSpan data) {
    return data.size() >= kDensityOffset + kDensitySize && asText(data).substr(kNameOffset).starts_with("JFIF");
}

Resolution resolutionOf(ByteSpan data) {
    if (!hasJfifHeader(data)) return {};
    ByteReader in{data.subspan(kDensityOffset)};
    const std::uint8_t unit = in.u8();
    const Resolution density{in.u16(), in.u16()};
    // Dots per centimetre times 100 are dots per metre: 28 becomes 2800 and then 71 per inch. Any
    // unit but these two leaves the resolution unset.
    if (unit == kUnitCentimetre) return {dotsPerInch(density.horizontal * 100), dotsPerInch(density.vertical * 100)};
    return unit == kUnitInch ? density : Resolution{};
}

/// Print files store each ink inverted.
void inksToColors(QImage& pixels) {
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            // With inverted inks 255 means none, so a colour is its ink scaled by the black one:
            // 255 and 128 give 128. All four bytes are read before the pixel is written over them.
            uchar* const ink = pixels.scanLine(y) + sizeof(Pixel) * static_cast<std::size_t>(x);
            *reinterpret_cast<Pixel*>(ink) = qRgb(ink[0] * ink[3] / 255, ink[1] * ink[3] / 255, ink[2] * ink[3] / 255);
        }
    }
}

} // namespace

Image readJpeg(ByteSpan data) {
    const Codec codec = own(tjInitDecompress());
    Size size;
    int sampling = 0;
    int colorSpace = 0;
    check(codec, tjDecompressHeader3(codec.get(), data.data(), data.size(), &size.width, &size.height, &sampling,
                                     &colorSpace));
    QImage pixels = newPixels(size, QImage::Format_ARGB32);
    if (pixels.isNull()) failDamagedPicture();
    pixels.fill(kWhitePixel);

    // TurboJPEG does not convert inks to RGB, so they are fetched raw, at four bytes a pixel like
    // the final format.
    const bool inks = colorSpace == TJCS_CMYK || colorSpace == TJCS_YCCK;
    check(codec, tjDecompress2(codec.get(), data.data(), data.size(), pixels.bits(), size.width, 0, size.height,
                               inks ? TJPF_CMYK : kPixelFormat, TJFLAG_ACCURATEDCT | TJFLAG_LIMITSCANS));
    if (inks) inksToColors(pixels);
    return ImageAccess::make(pixels, resolutionOf(data));
}

Bytes writeJpeg(const Image& image, int quality) {
    constexpr int kSampling = TJSAMP_444; // keeps coloured text and thin lines clean
    const Codec codec = own(tjInitCompress());
    // This is the worst case for these dimensions, which lets the library write without growing
    // the buffer. Afterwards `size` holds the length in use.
    unsigned long size = tjBufSize(image.width(), image.height(), kSampling);
    Bytes buffer(size);
    unsigned char* output = buffer.data();
    if (tjCompress2(codec.get(), ImageAccess::pixelsOf(image).constBits(), image.width(), 0, image.height(),
                    kPixelFormat, &output, &size, kSampling, std::clamp(quality, 1, 100),
                    TJFLAG_NOREALLOC | TJFLAG_ACCURATEDCT) != 0) {
        throw Failure{os::OutOfMemory};
    }

    ByteWriter file;
    file.bytes(ByteSpan{buffer}.first(size));
    const Resolution resolution = image.resolution();
    if (resolution.horizontal > 0 && resolution.vertical > 0 && hasJfifHeader(file.data())) {
        // The field has 16 bits, so larger values are capped instead of wrapping.
        const auto density = [](int value) { return static_cast<std::uint16_t>(std::min(value, 0xFFFF)); };
        file.seek(kDensityOffset);
        file.u8(kUnitInch).u16(density(resolution.horizontal)).u16(density(resolution.vertical));
    }
    return file.take();
}

} // namespace quillet::gfx
