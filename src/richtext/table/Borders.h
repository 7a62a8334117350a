#pragma once

#include "richtext/format/ParInfo.h"

#include <array>
#include <optional>

/// The borders and fills of cells and of ordinary paragraphs. Columns count from 0.
namespace quillet {

struct RtLineRecord;
struct RtTextBlock;

/// An amount for each side of a box.
struct RtSides {
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;

    bool operator==(const RtSides&) const = default;
};

[[nodiscard]] constexpr std::int32_t rtHalveWidth(std::int32_t thickness, bool roundUp) {
    return (thickness + (roundUp ? 1 : 0)) / 2;
}

/// The flags of a piece in `column`: its number, and whether it is the first or the last of the row.
[[nodiscard]] std::uint16_t rtColumnFlags(const RtParInfo& format, std::int32_t column);

/// The thickness of each side of the cell that `cellFlags` name; a side on the table's edge is the table's.
[[nodiscard]] RtSides rtGetCellBorders(const RtParInfo& format, std::uint16_t cellFlags);

/// Neighbouring cells share a border, so each is given a part of it.
enum class RtBorderShare : std::uint8_t {
    Inner = 1,     ///< the part that lies inside the column
    OuterOnly = 2, ///< the part that lies outside the table
    Extent = 3,    ///< half of an inner border and all of the table's
};

[[nodiscard]] RtSides rtGetBorderHalves(const RtParInfo& format, std::uint16_t cellFlags, RtBorderShare share);

/// The room that a line with these flags needs above and below its text: for borders, insets and paragraph spacing.
[[nodiscard]] RtSides rtGetCellExtents(const RtParInfo& format, std::uint16_t cellFlags);

/// The cell's own fill, else its table's, else that of the cells around a nested table; 0 for none.
[[nodiscard]] std::uint32_t rtGetCellFillColor(RtDocument& doc, std::int32_t column, const RtParInfo& format);

/// The rectangle that a piece's border box is built on: its column or paragraph, as high as its line.
[[nodiscard]] RtRect rtGetPieceBox(RtDocument& doc, const RtLineRecord& piece, const RtParInfo& format);

struct RtBorderBox {
    RtRect inner{};           ///< what the sides are drawn along
    RtRect outer{};           ///< what is filled
    std::uint32_t border = 0; ///< only the sides that this line draws
    std::uint32_t fill = 0;
    std::int32_t topExtent = 0; ///< the room between the text and the top side, when there is one
    std::int32_t bottomExtent = 0;
    std::array<std::uint32_t, 4> colors{}; ///< top, left, bottom, right

    [[nodiscard]] std::uint8_t side(RtBorderSide which) const { return rtBorderSideByte(border, which); }
};

/// The border and fill of the line that holds `piece`, a record of `block`; nothing when it has neither.
[[nodiscard]] std::optional<RtBorderBox> rtGetBorderBox(RtDocument& doc, const RtTextBlock& block,
                                                        const RtLineRecord& piece);

} // namespace quillet
