#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quillet {

/// Bits of the program's character style word, as `MFont` and `MFormattedText` take it.
namespace TextStyle {
inline constexpr std::uint32_t Plain = 0;
inline constexpr std::uint32_t Bold = 0x1;
inline constexpr std::uint32_t Italic = 0x2;
inline constexpr std::uint32_t Underline = 0x4;
inline constexpr std::uint32_t Outline = 0x8;
inline constexpr std::uint32_t Shadow = 0x10;
inline constexpr std::uint32_t Strikeout = 0x80;
inline constexpr std::uint32_t DoubleUnderline = 0x800;
inline constexpr std::uint32_t Superscript = 0x1000;
inline constexpr std::uint32_t Subscript = 0x2000;
inline constexpr std::uint32_t SmallCaps = 0x20000;
inline constexpr std::uint32_t Overline = 0x40000;
/// In an `MFont` that is applied to a text: leave the text's own bits.
inline constexpr std::uint32_t Unchanged = 0xFFFFFFFF;
} // namespace TextStyle

enum class Justification : std::int16_t { Left = 0, Center = 1, Right = 2, Full = 3 };

enum class TabKind : std::uint8_t { None = 0, Left = 1, Center = 2, Right = 3, Decimal = 4 };

/// A tab stop, or the description of a table's column.
struct TabStop {
    TabKind kind = TabKind::Left;
    std::int32_t position = 0;
    /// The engine's; hand them back as they came.
    std::uint32_t cellBits = 0, leader = 0, fill = 0;

    bool operator==(const TabStop&) const = default;
};

/// The format of paragraphs, in points. A text answers every field; when one is applied, absent fields stay as they
/// are.
struct ParagraphFormat {
    static constexpr std::size_t kMaxTabs = 32;

    std::optional<std::int32_t> leftIndent{};
    std::optional<std::int32_t> rightIndent{};
    std::optional<std::int32_t> firstIndent{}; ///< Negative hangs.
    std::optional<std::int32_t> lineSpacing{}; ///< In percent.
    std::optional<std::int32_t> spaceBefore{};
    std::optional<std::int32_t> spaceAfter{};
    std::optional<std::int32_t> leading{};
    std::optional<Justification> justification{};
    /// The list ends before a stop at position 0.
    std::optional<std::vector<TabStop>> tabs{};

    /// Takes away all indents, spacing and tab stops.
    static ParagraphFormat cleared() { return {0, 0, 0, 0, 0, 0, 0, Justification::Left, std::vector<TabStop>{}}; }

    bool operator==(const ParagraphFormat&) const = default;
};

} // namespace quillet
