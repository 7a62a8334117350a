#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/os/Bytes.h"
#include "richtext/metafile/MetaMapping.h"

#include <bit>
#include <cstdint>
#include <optional>

/// Reading an enhanced metafile: little-endian numbers, the header, the framing of records and the values that
/// records carry. Nothing here reads beyond the bytes it was given; what lies beyond reads as 0.
namespace quillet {

[[nodiscard]] std::uint16_t rtGetLE16(ByteSpan bytes, std::size_t at);
[[nodiscard]] std::uint32_t rtGetLE32(ByteSpan bytes, std::size_t at);

/// Record types of the metafile format that the player knows by name.
enum class EmrType : std::uint32_t {
    Header = 1,
    PolyBezier = 2,
    Polygon = 3,
    Polyline = 4,
    PolyBezierTo = 5,
    PolylineTo = 6,
    PolyPolyline = 7,
    PolyPolygon = 8,
    SetWindowExtEx = 9,
    SetWindowOrgEx = 10,
    SetViewportExtEx = 11,
    SetViewportOrgEx = 12,
    Eof = 14,
    SetMapMode = 17,
    SetBkMode = 18,
    SetPolyFillMode = 19,
    SetRop2 = 20,
    SetStretchBltMode = 21,
    SetTextAlign = 22,
    SetTextColor = 24,
    SetBkColor = 25,
    OffsetClipRgn = 26,
    MoveToEx = 27,
    ExcludeClipRect = 29,
    IntersectClipRect = 30,
    SaveDc = 33,
    RestoreDc = 34,
    SetWorldTransform = 35,
    ModifyWorldTransform = 36,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    DeleteObject = 40,
    Ellipse = 42,
    Rectangle = 43,
    RoundRect = 44,
    Arc = 45,
    Pie = 47,
    SelectPalette = 48,
    CreatePalette = 49,
    LineTo = 54,
    BeginPath = 59,
    EndPath = 60,
    CloseFigure = 61,
    FillPath = 62,
    StrokeAndFillPath = 63,
    StrokePath = 64,
    FlattenPath = 65,
    WidenPath = 66,
    SelectClipPath = 67,
    AbortPath = 68,
    ExtSelectClipRgn = 75,
    BitBlt = 76,
    StretchBlt = 77,
    StretchDiBits = 81,
    ExtCreateFontIndirectW = 82,
    ExtTextOutA = 83,
    ExtTextOutW = 84,
    PolyBezier16 = 85,
    Polygon16 = 86,
    Polyline16 = 87,
    PolyBezierTo16 = 88,
    PolylineTo16 = 89,
    PolyPolyline16 = 90,
    PolyPolygon16 = 91,
    CreateMonoBrush = 93,
    CreateDibPatternBrushPt = 94,
    ExtCreatePen = 95,
    PolyTextOutA = 96,
};

/// The first record, of version 1.0. Its size may be anything from the plain header's up to the whole metafile:
/// later writers add a description, a pixel format and more after the fields read here.
struct RtMetaHeader {
    static constexpr std::size_t kMinSize = 88;
    static constexpr std::uint32_t kVersion = 0x10000;

    std::uint32_t size = 0;
    std::uint32_t signature = 0;
    std::uint16_t handleCount = 0;
    RtMetaDevice device;
};

/// One record: its type and the bytes from its start to its end, its own 8 header bytes included.
struct RtMetaRecord {
    static constexpr std::uint32_t kHeaderSize = 8;

    std::uint32_t type = 0;
    ByteSpan bytes;

    [[nodiscard]] EmrType kind() const { return static_cast<EmrType>(type); }
    [[nodiscard]] std::uint32_t word(std::size_t at) const { return rtGetLE32(bytes, at); }
    [[nodiscard]] std::int32_t signedWord(std::size_t at) const { return static_cast<std::int32_t>(word(at)); }
    [[nodiscard]] std::int16_t shortAt(std::size_t at) const { return static_cast<std::int16_t>(rtGetLE16(bytes, at)); }
    [[nodiscard]] float floatAt(std::size_t at) const { return std::bit_cast<float>(word(at)); }
};

/// Walks the records of a metafile after its header.
class RtMetaCursor {
public:
    /// Checks the header; an empty optional when the metafile is refused.
    [[nodiscard]] static std::optional<RtMetaCursor> open(ByteSpan metafile, RtMetaHeader* header = nullptr);

    /// The next record; none at the end of the data, or where a record is shorter than its header or runs past
    /// the data.
    [[nodiscard]] std::optional<RtMetaRecord> next();
    [[nodiscard]] std::size_t position() const { return position_; }

private:
    RtMetaCursor(ByteSpan data, std::size_t position) : data_(data), position_(position) {}

    ByteSpan data_;
    std::size_t position_;
};

/// A colour reference 0x00BBGGRR.
[[nodiscard]] gfx::Color rtColorRef(std::uint32_t value);

} // namespace quillet
