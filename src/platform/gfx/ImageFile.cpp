/*
 * Tells encoded pictures apart by their first bytes, decodes them, and encodes images into files.
 * Reading goes through one table for the whole process: the first entry that recognises the data
 * wins, and `registerImageFormat` alters that same table, so it must not run while another thread
 * reads. BMP, GIF and TIFF pass through Qt's own readers, after a check of the stated size.
 */
#include "platform/gfx/ImageFile.h"

#include "platform/gfx/codecs/Codecs.h"
#include "platform/gfx/qt/Application.h"
#include "platform/gfx/qt/ImageAccess.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace quillet::gfx {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kKitTag = "KitImage";

// The views are kept, not the characters, so signatures must outlive the table, as string literals
// do.
auto startsWith(std::vector<std::string_view> signatures) {
    return [signatures = std::move(signatures)](ByteSpan data) {
        return std::ranges::any_of(signatures, [&](std::string_view start) { return asText(data).starts_with(start); });
    };
}

Image readWithQt(ByteSpan data, const char* format, bool statesResolution) {
    qt::ensureApplication();
    // `fromRawData` does not copy, so `data` has to stay alive until the reader is done.
    QByteArray bytes = QByteArray::fromRawData(asText(data).data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer{&bytes};
    QImageReader reader{&buffer, format};
    // The size comes from the header, so an oversized picture is refused before its pixels are
    // decoded. An unreadable header gives an invalid size, which is empty as well.
    const QSize size = reader.size();
    if (size.isEmpty()) failDamagedPicture();
    checkImageSize(size.width(), size.height());
    const QImage pixels = reader.read();
    if (pixels.isNull()) failDamagedPicture();
    const Resolution resolution{dotsPerInch(pixels.dotsPerMeterX()), dotsPerInch(pixels.dotsPerMeterY())};
    return ImageAccess::make(pixels, statesResolution ? resolution : Resolution{});
}

/// Qt makes up the rows of a bitmap that is cut off, and the resolution of one that states none.
Image readBmp(ByteSpan data) {
    constexpr std::size_t kFileSizeOffset = 2;
    constexpr std::size_t kResolutionOffset = 38;
    ByteReader header{data, ByteOrder::Little};
    header.seek(kFileSizeOffset);
    // A stated size of 1000 with 900 bytes present is refused; extra bytes after the end are
    // accepted.
    if (header.u32() > data.size()) failDamagedPicture();
    header.seek(kResolutionOffset);
    return readWithQt(data, "bmp", header.u32() != 0);
}

Bytes writeWithQt(const Image& image, const char* format) {
    qt::ensureApplication();
    // This `QImage` is a copy that shares its data until changed, so setting the resolution leaves
    // `image` as it was.
    QImage pixels = ImageAccess::pixelsOf(image);
    pixels.setDotsPerMeterX(dotsPerMetre(image.resolution().horizontal));
    pixels.setDotsPerMeterY(dotsPerMetre(image.resolution().vertical));
    QBuffer buffer;
    if (!pixels.save(&buffer, format)) throw Failure{os::InputOutput, "The picture could not be written."};
    return {buffer.data().begin(), buffer.data().end()};
}

// Built on first use, so even a static initializer elsewhere can register a format. The TIFF
// signatures need `sv` because they contain a zero byte, where a plain literal would be cut short.
std::vector<ImageFormat>& formats() {
    static std::vector<ImageFormat> known = {
        {"KI", startsWith({kKitTag}), [](ByteSpan data) { return readPng(data.subspan(kKitTag.size())); }},
        {"PNG", startsWith({"\x89PNG\r\n\x1A\n"}), readPng},
        {"JPG", startsWith({"\xFF\xD8\xFF"}), readJpeg},
        {"BMP", startsWith({"BM"}), readBmp},
        {"GIF", startsWith({"GIF87a", "GIF89a"}), [](ByteSpan data) { return readWithQt(data, "gif", false); }},
        {"TIF", startsWith({"II*\0"sv, "MM\0*"sv}), [](ByteSpan data) { return readWithQt(data, "tiff", true); }},
    };
    return known;
}

const ImageFormat* formatOf(ByteSpan data) {
    const auto found =
        std::ranges::find_if(formats(), [&](const ImageFormat& format) { return format.recognises(data); });
    // Points into the table, so it holds only until a format is registered.
    return found == formats().end() ? nullptr : &*found;
}

} // namespace

void registerImageFormat(ImageFormat format) {
    // A replacement keeps its place in the order of recognition; a new format goes last and sees
    // only data that the earlier ones decline.
    const auto found = std::ranges::find(formats(), format.code, &ImageFormat::code);
    (found == formats().end() ? formats().emplace_back() : *found) = std::move(format);
}

std::string imageFormatOf(ByteSpan data) {
    const ImageFormat* format = formatOf(data);
    return format ? format->code : std::string{};
}

Image readImage(ByteSpan data) {
    const ImageFormat* format = formatOf(data);
    if (format == nullptr) throw Failure{os::BadParameter, "The picture is in no known format."};
    return format->read(data);
}

Bytes writeImage(const Image& image, ImageEncoding encoding, int jpegQuality) {
    if (image.isEmpty()) throw Failure{os::BadParameter, "The picture is empty."};
    switch (encoding) {
    // The reader for "KI" skips exactly this tag, so both must use `kKitTag`.
    case ImageEncoding::Kit: return ByteWriter{}.text(kKitTag).bytes(writePng(image)).take();
    // JPEG stores no alpha, so transparency has to be resolved first.
    case ImageEncoding::Jpeg: return writeJpeg(image.flattened(), jpegQuality);
    case ImageEncoding::Bmp: return writeWithQt(image.flattened(), "bmp");
    case ImageEncoding::Tiff: return writeWithQt(image, "tiff");
    case ImageEncoding::Png: break;
    }
    return writePng(image);
}

} // namespace quillet::gfx
