#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/os/Bytes.h"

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
    Polygon = 3,
    Polyline = 4,
    SetWindowExtEx = 9,
    SetWindowOrgEx = 10,
    SetViewportExtEx = 11,
    SetViewportOrgEx = 12,
    Eof = 14,
    SetMapMode = 17,
    SetBkMode = 18,
    SetPolyFillMode = 19,
    SetStretchBltMode = 21,
    SetTextAlign = 22,
    SetTextColor = 24,
    SetBkColor = 25,
    MoveToEx = 27,
    IntersectClipRect = 30,
    SaveDc = 33,
    RestoreDc = 34,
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
    StretchBlt = 77,
    StretchDiBits = 81,
    ExtCreateFontIndirectW = 82,
    ExtTextOutA = 83,
    ExtTextOutW = 84,
    Polygon16 = 86,
    Polyline16 = 87,
    CreateMonoBrush = 93,
    CreateDibPatternBrushPt = 94,
    ExtCreatePen = 95,
    PolyTextOutA = 96,
};

/// The first record. Only a plain header of exactly this size, of version 1.0, is taken.
struct RtMetaHeader {
    static constexpr std::size_t kSize = 108;
    static constexpr std::uint32_t kVersion = 0x10000;

    std::uint32_t signature = 0;
    std::uint16_t handleCount = 0;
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

/// How logical coordinates become points: each axis is scaled by |extent| / 96 after the origin is taken off. The
/// viewport and the map mode take no part.
struct RtMetaMapping {
    gfx::Point windowOrigin{0, 0};
    gfx::Point windowExtent{1, 1};

    [[nodiscard]] double xFactor() const;
    [[nodiscard]] double yFactor() const;
    [[nodiscard]] std::int32_t mapX(std::int32_t x) const;
    [[nodiscard]] std::int32_t mapY(std::int32_t y) const;
    [[nodiscard]] gfx::Point map(gfx::Point point) const { return {mapX(point.x), mapY(point.y)}; }
    /// Mapped and normalised so that its left edge is not right of its right edge, nor its top below its bottom.
    [[nodiscard]] gfx::Rect mapRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) const;
};

/// Cuts a value to a signed 16-bit coordinate, as the format's pictures hold them.
[[nodiscard]] std::int32_t rtCutTo16(std::int64_t value);

} // namespace quillet
