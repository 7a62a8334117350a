#pragma once

#include <array>
#include <cstdint>

namespace quillet {

/// The sides of a border word; each value is the position of that side's byte.
enum class RtBorderSide : std::uint8_t { Left = 0, Right = 8, Top = 16, Bottom = 24 };

/// Bits of one side's byte: a width of up to 7 points and a line style.
namespace RtBorderStyle {
inline constexpr std::uint8_t WidthMask = 0x07;
inline constexpr std::uint8_t Bevelled = 0x08;
inline constexpr std::uint8_t Dotted = 0x10;
inline constexpr std::uint8_t Shadowed = 0x20;
inline constexpr std::uint8_t Double = 0x40;
inline constexpr std::uint8_t Solid = 0x80;
} // namespace RtBorderStyle

[[nodiscard]] constexpr std::uint32_t rtBorderSideMask(RtBorderSide side) {
    return 0xFFU << static_cast<unsigned>(side);
}
[[nodiscard]] constexpr std::uint8_t rtBorderSideByte(std::uint32_t border, RtBorderSide side) {
    return static_cast<std::uint8_t>(border >> static_cast<unsigned>(side));
}
/// A border word with the same byte on all four sides.
[[nodiscard]] constexpr std::uint32_t rtUniformBorder(std::uint8_t side) {
    return side * 0x01010101U;
}

/// The room that one side of `border` takes.
[[nodiscard]] constexpr std::int32_t rtBorderThickness(std::uint32_t border, RtBorderSide side) {
    const std::uint8_t byte = rtBorderSideByte(border, side);
    const std::int32_t width = byte & RtBorderStyle::WidthMask;
    if (width == 0) return 0;
    if ((byte & RtBorderStyle::Bevelled) != 0) return width + 3;
    const std::int32_t line = (byte & RtBorderStyle::Double) != 0 ? 3 * width : width;
    const bool castsShadow =
        (byte & RtBorderStyle::Shadowed) != 0 &&
        (border & (rtBorderSideMask(RtBorderSide::Right) | rtBorderSideMask(RtBorderSide::Bottom))) != 0;
    return castsShadow ? line + width + 1 : line;
}

/// Where a cell's text sits in a taller row. Any other value means the top.
enum class RtCellAlignment : std::uint8_t { Unset = 0, Baseline = 1, Bottom = 2, Center = 3, Top = 5 };

/// Bits of a line piece's `cellFlags`.
namespace RtCellFlag {
inline constexpr std::uint16_t ColumnMask = 0x00FF; ///< the column, from 1; 0 outside tables
inline constexpr std::uint16_t LastColumn = 0x0400;
inline constexpr std::uint16_t FirstColumn = 0x0800;
inline constexpr std::uint16_t TableBottom = 0x1000; ///< the bottom edge is the table's border
inline constexpr std::uint16_t TableTop = 0x2000;    ///< the top edge is the table's border
inline constexpr std::uint16_t CellBottom = 0x4000;  ///< the cell's last line
inline constexpr std::uint16_t CellTop = 0x8000;     ///< the cell's first line
} // namespace RtCellFlag

/// The table settings of a paragraph format, and what `rtInsertTable` is asked for.
///
/// A table is a run of paragraphs with the same `tableID`: each is a row, and tabs separate its cells. An ordinary
/// paragraph keeps its own border and fill here too. The tags in brackets say where a field stands in the stream's
/// paragraph record.
struct RtTableInfo {
    std::int32_t columnCount = 0;        ///< [value 19] 0: not a table
    std::int32_t defaultColumnWidth = 0; ///< [value 20] of a cell without a width; 0 shares the table's width out
    std::int32_t tableWidth = 0;         ///< [value 21] in a request, 0: all there is; negative: that percentage of it
    std::int32_t rowHeight = 0;          ///< [value 22] the least height of a row
    std::uint32_t tableBorder = 0;       ///< [value 23] border word of the outer edges
    std::int32_t borderGap = 0;          ///< [value 24]
    std::uint32_t defaultFill = 0;       ///< [value 25] packed colour; 0 for none
    std::uint32_t defaultCellBorder = 0; ///< [value 26] given to new columns; 0: `tableBorder`
    std::uint32_t gridBorder = 0;        ///< [value 27]
    std::int32_t tableID = 0;            ///< [record identifier]
    std::int32_t cellInset = 0;          ///< [value 28] between a cell's border and its text, plus 2
    std::uint32_t cellInsetPair = 0;     ///< [value 33] the vertical inset, in both halves
    std::array<std::uint32_t, 4> borderColors{}; ///< [values 29-32] packed: left, top, right, bottom

    [[nodiscard]] constexpr std::int32_t verticalInset() const {
        return static_cast<std::int32_t>(cellInsetPair & 0xFFFF);
    }
    [[nodiscard]] constexpr std::int32_t extraBottomInset() const {
        return static_cast<std::int32_t>(cellInsetPair >> 16);
    }
    bool operator==(const RtTableInfo&) const = default;
};

} // namespace quillet
