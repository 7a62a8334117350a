#pragma once

#include <cstdint>

namespace quillet {

/// What a caller asks of one import or export. The low bits line up with the `RtOmit` bits.
namespace RtFilterFlag {
inline constexpr std::uint32_t Text = 0x1;
inline constexpr std::uint32_t Styles = 0x2; ///< And fonts.
inline constexpr std::uint32_t Paragraphs = 0x4;
inline constexpr std::uint32_t PageSettings = 0x8;
inline constexpr std::uint32_t Links = 0x800;
inline constexpr std::uint32_t NameEveryFont = 0x1000; ///< HTML names Palatino too, which is otherwise its default.

inline constexpr std::uint32_t AddLineFeeds = 0x2000000; ///< Plain export: a line feed follows each paragraph end.
inline constexpr std::uint32_t Unicode = 0x8000000;      ///< Export: big-endian UTF-16 after the bytes FF FE.
inline constexpr std::uint32_t DefaultExport = 0xFFF7FF;

inline constexpr std::uint32_t SetPageArea = 0x2000000;      ///< Import: to the page less its margins.
inline constexpr std::uint32_t NamedParagraphs = 0x80000000; ///< Import: paragraphs follow their named styles.
inline constexpr std::uint32_t DefaultImport = 0x3FFFFF;
} // namespace RtFilterFlag

/// The system that a foreign document comes from or is meant for.
enum class RtPlatform : std::int32_t { Macintosh = 1, Windows = 2, Unix = 3 };

/// The `kind` of the `RtFilterItem`s in which a filter notes what its format could not hold.
namespace RtNameRecord {
inline constexpr std::int32_t Character = 10;
inline constexpr std::int32_t FontFace = 257;
inline constexpr std::int32_t PointSize = 258;
inline constexpr std::int32_t NamelessLink = 260;
} // namespace RtNameRecord

} // namespace quillet
