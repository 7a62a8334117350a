#pragma once

#include <cstdint>

namespace quillet {

/// What a caller asks of one import or export. The low bits line up with the `RtOmit` bits.
namespace RtFilterFlag {
inline constexpr std::uint32_t Text = 0x1;
inline constexpr std::uint32_t Styles = 0x2; ///< And fonts.
inline constexpr std::uint32_t Paragraphs = 0x4;
inline constexpr std::uint32_t PageSettings = 0x8;
inline constexpr std::uint32_t Pictures = 0x100;
inline constexpr std::uint32_t StyleSheetFonts = 0x400; ///< Import: the fonts of named styles pass the font hook too.
inline constexpr std::uint32_t Links = 0x800;
inline constexpr std::uint32_t NameEveryFont = 0x1000; ///< HTML names Palatino too, which is otherwise its default.

inline constexpr std::uint32_t AddLineFeeds = 0x2000000; ///< Plain export: a line feed follows each paragraph end.
inline constexpr std::uint32_t Unicode = 0x8000000;      ///< Export: big-endian UTF-16 after the bytes FF FE.
inline constexpr std::uint32_t DefaultExport = 0xFFF7FF;

inline constexpr std::uint32_t HiddenText = 0x1000;          ///< Import: otherwise it is dropped.
inline constexpr std::uint32_t PageColor = 0x4000;           ///< HTML import.
inline constexpr std::uint32_t OnePage = 0x8000;             ///< HTML import: the document stops repeating its page.
inline constexpr std::uint32_t IndexEntries = 0x10000;       ///< RTF import: they become link targets.
inline constexpr std::uint32_t ContentsEntries = 0x20000;    ///< Likewise.
inline constexpr std::uint32_t NoteLetterSpacing = 0x400000; ///< RTF import: a name record instead of the spacing.
inline constexpr std::uint32_t NoteDottedBorders = 0x800000; ///< RTF import: a name record and a grey border.
inline constexpr std::uint32_t SpacingAsLeading = 0x8000000; ///< RTF import: line spacing becomes extra leading.
inline constexpr std::uint32_t FloatImages = 0x10000000;     ///< HTML import: text flows round aligned images.
inline constexpr std::uint32_t SetPageArea = 0x2000000;      ///< Import: to the page less its margins.
inline constexpr std::uint32_t NamedParagraphs = 0x80000000; ///< Import: paragraphs follow their named styles.
inline constexpr std::uint32_t DefaultImport = 0x3FFFFF;
} // namespace RtFilterFlag

/// The system that a foreign document comes from or is meant for.
enum class RtPlatform : std::int32_t { Macintosh = 1, Windows = 2, Unix = 3 };

/// What an imported link target was, in its `value2`.
enum class RtTargetKind : std::int32_t { Anchor = 1, IndexEntry = 2, ContentsEntry = 4 };

/// The `kind` of the `RtFilterItem`s in which a filter notes what its format could not hold.
namespace RtNameRecord {
inline constexpr std::int32_t HeaderOrFooter = 1;
inline constexpr std::int32_t Frame = 2;
inline constexpr std::int32_t Form = 3;
inline constexpr std::int32_t TableAlignment = 4;
inline constexpr std::int32_t Background = 6;
inline constexpr std::int32_t Applet = 7;
inline constexpr std::int32_t Entity = 8;
inline constexpr std::int32_t Color = 9;
inline constexpr std::int32_t Character = 10;
inline constexpr std::int32_t UnknownFace = 11;
inline constexpr std::int32_t ImageMap = 14;
inline constexpr std::int32_t OrderedList = 15;
inline constexpr std::int32_t Input = 16;
inline constexpr std::int32_t FloatInCell = 17;
inline constexpr std::int32_t CollapsedCells = 18;
inline constexpr std::int32_t Comment = 19;
inline constexpr std::int32_t ColumnSpan = 20;
inline constexpr std::int32_t RowSpan = 21;
inline constexpr std::int32_t LetterSpacing = 22;
inline constexpr std::int32_t DottedBorder = 23;
inline constexpr std::int32_t FontFace = 257;
inline constexpr std::int32_t PointSize = 258;
inline constexpr std::int32_t NamelessLink = 260;
} // namespace RtNameRecord

} // namespace quillet
