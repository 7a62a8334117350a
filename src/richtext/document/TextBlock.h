#pragma once

#include "richtext/document/Types.h"
#include "richtext/subdoc/SubrefPtr.h"

namespace quillet {

/// Bits of `RtLineRecord::flags`.
namespace RtPiece {
inline constexpr std::uint16_t EndsBlockInParagraph = 0x0001;
inline constexpr std::uint16_t Hidden = 0x0002;
inline constexpr std::uint16_t PageBreak = 0x0004;
inline constexpr std::uint16_t AreaBreak = 0x0008;
inline constexpr std::uint16_t EndsAtStop = 0x0010;  ///< At a stop that is not a tab.
inline constexpr std::uint16_t NeedsErase = 0x0020;  ///< Its style cannot be drawn over what is there.
inline constexpr std::uint16_t Justifiable = 0x0040; ///< Has blanks to stretch.
inline constexpr std::uint16_t Tab = 0x0080;         ///< Ends at a tab; in a table row, ends a cell's line.
inline constexpr std::uint16_t Hyphenated = 0x0100;
inline constexpr std::uint16_t ParagraphStart = 0x0200;
inline constexpr std::uint16_t LineStart = 0x0400;
inline constexpr std::uint16_t Valid = 0x0800; ///< Clearing it asks for a new layout from this piece on.
inline constexpr std::uint16_t RightToLeft = 0x1000;
inline constexpr std::uint16_t SoftBreak = 0x2000;
inline constexpr std::uint16_t ParagraphEnd = 0x4000;
inline constexpr std::uint16_t LineEnd = 0x8000;
inline constexpr std::uint16_t Terminator = 0xFFFF; ///< The whole word of the record that closes a block's list.

inline constexpr std::uint16_t AnyBreak = ParagraphEnd | SoftBreak | AreaBreak | PageBreak;
} // namespace RtPiece

/// A piece of a line: a stretch of text that is laid out in one go. A line is one or more consecutive pieces.
struct RtLineRecord {
    std::uint16_t offset = 0;  ///< From the block's `begin`.
    std::uint16_t measure = 0; ///< The kind of stop the piece ends at, and the mark of an embedded object.
    std::int16_t descent = 0;  ///< From the baseline to the line's bottom.
    std::uint16_t flags = 0;
    std::int16_t spaceBelow = 0; ///< Room for table borders.
    std::int16_t spaceAbove = 0;
    std::uint16_t cellFlags = 0; ///< `RtCellFlag` bits.
    std::int32_t area = 0;       ///< The page-area rectangle it lies in.
    RtRect rect{};

    [[nodiscard]] bool isTerminator() const { return flags == RtPiece::Terminator; }
    [[nodiscard]] bool has(std::uint16_t bits) const { return (flags & bits) != 0; }
    bool operator==(const RtLineRecord&) const = default;
};

/// Bits of `RtTextBlock::flags`.
namespace RtBlockFlag {
inline constexpr std::uint16_t LinesInvalid = 0x0001;
inline constexpr std::uint16_t PositionInvalid = 0x0002; ///< A block before it changed size.
inline constexpr std::uint16_t LaidOut = 0x0004;
inline constexpr std::uint16_t Merge = 0x0010; ///< The next normalization joins it to the next block.
inline constexpr std::uint16_t Hidden = 0x0020;
inline constexpr std::uint16_t NoLines = 0x0080;         ///< Stored without line records.
inline constexpr std::uint16_t BelowPage = 0x0100;       ///< Has only the placeholder line.
inline constexpr std::uint16_t BoundsStale = 0x0800;     ///< The text direction changed.
inline constexpr std::uint16_t EndsInParagraph = 0x0400; ///< The next block carries its last line on.
inline constexpr std::uint16_t HoldsTable = 0x1000;      ///< Its lines are rebuilt rather than moved.
inline constexpr std::uint16_t CutByExclusions = 0x2000;
inline constexpr std::uint16_t NeedsLayout = 0x4000;

/// The flags of a new or rebuilt block.
inline constexpr std::uint16_t Fresh = NeedsLayout | LinesInvalid;
/// With either bit, the block's lines are not where they belong.
inline constexpr std::uint16_t Outdated = LinesInvalid | PositionInvalid;
} // namespace RtBlockFlag

/// Bits of `RtTextBlock::loadFlags`.
namespace RtLoadFlag {
inline constexpr std::uint16_t Changed = 0x1; ///< The text differs from the file's and must stay in memory.
inline constexpr std::uint16_t StoredAsUnicode = 0x4;
inline constexpr std::uint16_t InLayout = 0x8;
inline constexpr std::uint16_t EightBit =
    0x10; ///< While a stream is read: the units are widened bytes, still to be mapped.
} // namespace RtLoadFlag

/// A stretch of a text with its lines. The blocks of a text tile it in order, and there is always at least one.
struct RtTextBlock {
    RtOffset begin = 0;
    RtOffset end = 0;
    RtRect bounds{};
    /// The `end - begin` units, unless `deferred`.
    RtText text;
    /// The text is still in the source file, at `filePosition`; the document's `loadText` hook fetches it.
    bool deferred = false;
    /// Closed by a terminator, whose offset is the block's length.
    RtArray<RtLineRecord> lines;
    std::uint16_t flags = RtBlockFlag::Fresh;
    std::uint16_t lineCount = 0;
    std::uint16_t parCount = 0;
    std::uint16_t loadFlags = 0;
    std::int32_t filePosition = 0;
    std::int32_t linesBefore = 0;
    std::int32_t parsBefore = 0;
    /// A copy of the record before the terminator.
    RtLineRecord lastLine;
    /// The i-th `kRtSubrefChar` of the text owns the i-th entry.
    RtArray<RtSubrefPtr> subrefs;
    /// Only saved and restored.
    std::int32_t keptValue = 0;
    /// Marks the last time its sub-documents were put at their anchors; see `RtDocument::lastPlacement`.
    std::uint64_t placement = 0;

    [[nodiscard]] RtOffset length() const { return end - begin; }
    [[nodiscard]] bool has(std::uint16_t bits) const { return (flags & bits) != 0; }
    [[nodiscard]] std::u16string_view view() const { return rtView(text); }
};

} // namespace quillet
