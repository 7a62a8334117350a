#pragma once

#include "platform/gfx/Image.h"
#include "platform/gfx/Pen.h"
#include "platform/gfx/Shape.h"
#include "platform/os/Bytes.h"

#include <optional>

/// The operations of a PICT and the readers of their operands. Every reader throws `Failure` for bad data.
namespace quillet::gfx::pict {

enum Opcode : std::uint16_t {
    Clip = 0x01,
    BackPattern = 0x02,
    TextFont = 0x03,
    TextFace = 0x04,
    TextMode = 0x05,
    PenSize = 0x07,
    PenMode = 0x08,
    PenPattern = 0x09,
    FillPattern = 0x0A,
    CornerSize = 0x0B,
    Origin = 0x0C,
    TextSize = 0x0D,
    ClassicForeColor = 0x0E,
    ClassicBackColor = 0x0F,
    Version = 0x11,
    BackColorPattern = 0x12,
    PenColorPattern = 0x13,
    FillColorPattern = 0x14,
    ForeColor = 0x1A,
    BackColor = 0x1B,
    Line = 0x20,
    LineFromPen = 0x21,
    ShortLine = 0x22,
    ShortLineFromPen = 0x23,
    TextAt = 0x28,
    TextRight = 0x29,
    TextDown = 0x2A,
    TextRightAndDown = 0x2B,
    FontName = 0x2C,
    FirstShape = 0x30, ///< sixteen numbers for each of rectangle, round rectangle, oval, arc, polygon and region
    LastShape = 0x8F,
    Bits = 0x90,
    MaskedBits = 0x91,
    PackedBits = 0x98,
    MaskedPackedBits = 0x99,
    DirectBits = 0x9A,
    MaskedDirectBits = 0x9B,
    End = 0xFF,
    Header = 0x0C00,
    CompressedImage = 0x8200,
};

inline constexpr std::uint16_t kVersion2 = 0x02FF;
inline constexpr std::int16_t kExtendedHeader = -2;
inline constexpr std::uint16_t kPixelMapFlag = 0x8000;
/// Shorter rows are never packed; longer ones than the second count their packed bytes in two bytes.
inline constexpr std::size_t kShortestPackedRow = 8;
inline constexpr std::size_t kLongestByteCountedRow = 250;

enum class Packing : std::uint16_t { Default, None, DropPadding, ByPixel, ByComponent };

/// What one picture may still unpack: a few bytes can ask for a great many pixels or rectangles.
class Budget {
public:
    void spend(std::int64_t pixels);

private:
    std::int64_t left_ = Image::kMaxPixels;
};

[[nodiscard]] Point readPoint(ByteReader& in);
[[nodiscard]] Rect readRect(ByteReader& in);
[[nodiscard]] Color readColor(ByteReader& in);
[[nodiscard]] Pattern readPattern(ByteReader& in);
[[nodiscard]] Polygon readPolygon(ByteReader& in);
[[nodiscard]] Region readRegion(ByteReader& in, Budget& budget);
/// A coloured pattern is read past and stands as its black-and-white form.
[[nodiscard]] Pattern readColorPattern(ByteReader& in, Budget& budget);
[[nodiscard]] Transfer transferOf(std::uint16_t mode);

struct ImageCopy {
    Image image;
    Rect source; ///< in the image's pixels
    Rect destination;
    Transfer mode = Transfer::Copy;
    std::optional<Region> mask;
};

/// The operands of one of the six bits operations. A one-bit image takes the two colours.
[[nodiscard]] ImageCopy readBits(ByteReader& in, Opcode opcode, Color fore, Color back, Budget& budget);

/// Reads past the operands of an operation that we do not act on.
void skipOperands(ByteReader& in, std::uint16_t opcode);

} // namespace quillet::gfx::pict
