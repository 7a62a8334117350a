/*
 * Reads two black-and-white picture formats, run-length coded PCX and a bitmap coded in bands of
 * six rows. Both readers gather a band as one byte per column, a bit for each row, and hand it to
 * `writePictureBand`, which only ever adds black. The readers check the header again rather than
 * rely on an earlier call of the matching recogniser, and throw when it does not fit.
 */
#include "embed/graphics/MonochromeFormats.h"

#include "platform/gfx/ImageFile.h"
#include "platform/os/Failure.h"
#include "util/Errors.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace quillet {
namespace {

constexpr std::int32_t kBandRows = 6;
constexpr std::int32_t kWidestPcx = 2048;
constexpr std::int32_t kDefaultResolution = 96;

struct PcxHeader {
    static constexpr std::size_t kSize = 128;

    std::uint8_t manufacturer = 0;
    std::uint8_t version = 0;
    std::uint8_t encoding = 0;
    std::uint8_t bitsPerPixel = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    gfx::Resolution resolution;
    std::uint8_t planes = 0;
    std::int32_t bytesPerLine = 0;

    [[nodiscard]] bool isMonochromeRunLength() const {
        return manufacturer == 10 && encoding == 1 && bitsPerPixel == 1 && planes == 1;
    }
    // Width and height come from the difference of two corners, so a header with its corners
    // swapped gives zero or negative values, which are refused here.
    [[nodiscard]] bool hasArea() const { return width > 0 && height > 0 && bytesPerLine > 0; }
};

std::optional<PcxHeader> readPcxHeader(ByteSpan data) {
    if (data.size() < PcxHeader::kSize) return std::nullopt;
    ByteReader in(data.first(PcxHeader::kSize), ByteOrder::Little);
    PcxHeader header;
    header.manufacturer = in.u8();
    header.version = in.u8();
    header.encoding = in.u8();
    header.bitsPerPixel = in.u8();
    const std::int32_t xMin = in.i16();
    const std::int32_t yMin = in.i16();
    const std::int32_t xMax = in.i16();
    const std::int32_t yMax = in.i16();
    // Both corners belong to the picture: columns 0 to 639 make a width of 640.
    header.width = xMax - xMin + 1;
    header.height = yMax - yMin + 1;
    const auto known = [](std::int32_t dots) { return dots > 0 ? dots : kDefaultResolution; };
    header.resolution.horizontal = known(in.u16());
    header.resolution.vertical = known(in.u16());
    // Sixteen bytes have been read so far, so this lands on the plane count at offset 65.
    in.skip(48 + 1);
    header.planes = in.u8();
    header.bytesPerLine = in.u16();
    return header;
}

/// PCX run-length coding: a byte of 0xC0 and above repeats the next byte its low six bits' times. A run may go on
/// into the next scanline.
class PcxRuns {
public:
    explicit PcxRuns(ByteSpan coded) : in_(coded) {}

    // A run that is still being repeated counts as data, even when every coded byte has been read.
    [[nodiscard]] bool atEnd() const { return repeats_ == 0 && in_.atEnd(); }

    /// The next decoded byte; white when the data ends inside a line.
    std::uint8_t next() {
        // The bytes 0xC3 0x0F give 0x0F three times. A run of length 0 uses up its value byte and
        // yields nothing, so the loop goes on to the next code.
        while (repeats_ == 0) {
            if (in_.atEnd()) return 0xFF;
            const std::uint8_t code = in_.u8();
            if (code < 0xC0) return code;
            if (in_.atEnd()) return 0xFF;
            repeats_ = code & 0x3F;
            value_ = in_.u8();
        }
        --repeats_;
        return value_;
    }

private:
    ByteReader in_;
    int repeats_ = 0;
    std::uint8_t value_ = 0;
};

std::int32_t bandsFor(std::int32_t rows) {
    // Rounds up, so a last band that is only partly filled still counts: 13 rows need 3 bands, or
    // 18 rows.
    return (rows + kBandRows - 1) / kBandRows;
}

/// Banded bitmap coding: a byte below 0x80 is one column byte; any other repeats the next byte its low seven bits'
/// times. Answers false when the band's columns need more data than there is.
bool decodeBand(ByteReader& in, std::int32_t width, std::vector<std::uint8_t>* columns) {
    // Without `columns` the band is only walked over, which is how `recognisesBandedBitmap`
    // measures it. The bytes 0x85 0x3F fill five columns with 0x3F.
    std::int32_t done = 0;
    while (done < width) {
        if (in.atEnd()) return false;
        const std::uint8_t code = in.u8();
        std::int32_t repeats = 1;
        std::uint8_t value = code;
        if (code >= 0x80) {
            if (in.atEnd()) return false;
            repeats = code & 0x7F;
            value = in.u8();
        }
        // A run that reaches past the width is cut off there. Unlike a PCX run, it does not
        // continue into the next band.
        for (std::int32_t i = 0; i < repeats; ++i, ++done)
            if (columns != nullptr && done < width) (*columns)[static_cast<std::size_t>(done)] = value;
    }
    return true;
}

struct BandedHeader {
    std::int32_t width = 0;
    std::int32_t bands = 0;
};

constexpr std::uint8_t kWidestBanded = 79;
constexpr std::uint8_t kMostBands = 99;

std::optional<BandedHeader> readBandedHeader(ByteReader& in) {
    if (in.remaining() < 2) return std::nullopt;
    const std::uint8_t units = in.u8();
    const std::uint8_t bands = in.u8();
    if (units > kWidestBanded || bands > kMostBands) return std::nullopt;
    return BandedHeader{units * 8, bands};
}

} // namespace

void registerPictureFormats() {
    gfx::registerImageFormat({"OO", recognisesBandedBitmap, readBandedBitmap});
    gfx::registerImageFormat({"PCX", recognisesPcx, readPcx});
}

void writePictureBand(std::span<const std::uint8_t> columns, std::int32_t x, std::int32_t y, gfx::Image& image) {
    for (const std::uint8_t column : columns) {
        // A clear bit leaves its pixel as it was, so the image has to be white beforehand.
        for (std::int32_t row = 0; row < kBandRows; ++row)
            if (column & (1 << row)) image.setPixel(x, y + row, gfx::kBlackPixel);
        ++x;
    }
}

bool recognisesPcx(ByteSpan data) {
    const auto header = readPcxHeader(data);
    if (!header || !header->isMonochromeRunLength() || header->version <= 4 || !header->hasArea()) return false;
    // Tested last, so the alert appears only for a file that is otherwise a PCX this code reads,
    // not for other data being probed.
    if (header->width > kWidestPcx) {
        report_error_alert("Cannot import PCX over 2048 pixels in width.");
        return false;
    }
    return true;
}

gfx::Image readPcx(ByteSpan data) {
    const auto header = readPcxHeader(data);
    if (!header || !header->isMonochromeRunLength() || !header->hasArea() || header->width > kWidestPcx)
        throw Failure{os::BadParameter, "The PCX picture is not monochrome or has no size."};

    // A picture 10 pixels wide takes 2 bytes a row and gives an image 16 wide, whose last 6
    // columns stay white.
    const std::int32_t rowBytes = (header->width + 7) / 8;
    const std::int32_t bands = bandsFor(header->height);
    gfx::Image image({rowBytes * 8, bands * kBandRows});
    image.setResolution(header->resolution);

    PcxRuns runs(data.subspan(PcxHeader::kSize));
    std::vector<std::uint8_t> columns(static_cast<std::size_t>(rowBytes) * 8);
    // Data that ends early leaves the remaining rows and bands white instead of failing.
    for (std::int32_t band = 0; band < bands && !runs.atEnd(); ++band) {
        // Rows are merged into the columns with OR, so bits of the previous band would show
        // through without this.
        std::ranges::fill(columns, 0);
        for (std::int32_t row = 0; row < kBandRows && !runs.atEnd(); ++row) {
            for (std::int32_t i = 0; i < header->bytesPerLine; ++i) {
                const std::uint8_t bits = runs.next();
                // A stored line may be longer than the picture needs. Its extra bytes must still
                // be decoded, or the next row would start in the wrong place.
                if (i >= rowBytes) continue;
                for (std::int32_t bit = 0; bit < 8; ++bit) {
                    const std::int32_t x = i * 8 + bit;
                    // In PCX a clear bit is ink, and the highest bit is the leftmost pixel. The
                    // byte 0x7F at index 1 of the band's third row inks column 8 by setting bit 2,
                    // the value 4.
                    if (x < header->width && (bits & (0x80 >> bit)) == 0)
                        columns[static_cast<std::size_t>(x)] |= static_cast<std::uint8_t>(1 << row);
                }
            }
        }
        writePictureBand(std::span(columns).first(static_cast<std::size_t>(header->width)), 0, band * kBandRows, image);
    }
    return image;
}

bool recognisesBandedBitmap(ByteSpan data) {
    ByteReader in(data);
    const auto header = readBandedHeader(in);
    if (!header) return false;
    // The format has no signature, so the only test is to walk all the bands and see whether they
    // end exactly with the data.
    for (std::int32_t band = 0; band < header->bands; ++band)
        if (!decodeBand(in, header->width, nullptr)) return false;
    return in.atEnd();
}

gfx::Image readBandedBitmap(ByteSpan data) {
    if (!recognisesBandedBitmap(data)) throw Failure{os::BadParameter, "The banded bitmap is damaged."};
    // The check above used a reader of its own, so this one starts again at the header. As the
    // same bytes have just passed, the header is known to be there and `decodeBand` cannot run
    // short.
    ByteReader in(data);
    const BandedHeader header = *readBandedHeader(in);
    gfx::Image image({header.width, header.bands * kBandRows});
    std::vector<std::uint8_t> columns(static_cast<std::size_t>(header.width));
    for (std::int32_t band = 0; band < header.bands; ++band) {
        (void)decodeBand(in, header.width, &columns);
        writePictureBand(columns, 0, band * kBandRows, image);
    }
    return image;
}

} // namespace quillet
