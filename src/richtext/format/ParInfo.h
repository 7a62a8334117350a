#pragma once

#include "richtext/document/Memory.h"
#include "richtext/document/Types.h"
#include "richtext/format/FieldSet.h"
#include "richtext/format/Run.h"
#include "richtext/table/TableInfo.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quillet {

struct RtLayoutState;
struct RtLineRecord;
struct RtParInfo;
struct RtStyleWalker;
struct RtTabTarget;
struct RtTextBlock;

enum class RtJustification : std::uint16_t {
    Left = 0,
    Center = 1,
    Right = 2,
    Full = 3,
    ForceLeft = 4,  ///< lines stay where they were built
    ForceRight = 5, ///< likewise
};

enum class RtTabKind : std::uint8_t {
    None = 0, ///< in a request: remove the tab at this position
    Left = 1,
    Center = 2,
    Right = 3,
    Decimal = 4,
};

/// A tab stop; in a table row, the description of one cell.
struct RtTab {
    /// Bits 0-7: an `RtTabKind`. For a cell, bits 16-23: an `RtCellAlignment`; bits 24-31: the columns it spans.
    std::uint32_t tabKind = 0;
    std::int32_t tabPosition = 0; ///< from the tab origin; for a cell, the width in the low 16 bits
    std::uint32_t tabWord3 = 0;   ///< the leader character; for a cell, its border word
    std::uint32_t tabWord4 = 0;   ///< for a cell, its packed fill colour

    [[nodiscard]] static constexpr RtTab at(std::int32_t position, RtTabKind kind = RtTabKind::Left) {
        return {static_cast<std::uint32_t>(kind), position, 0, 0};
    }

    [[nodiscard]] constexpr RtTabKind kind() const { return static_cast<RtTabKind>(tabKind & 0xFF); }
    [[nodiscard]] constexpr RtCellAlignment cellAlignment() const {
        return static_cast<RtCellAlignment>((tabKind >> 16) & 0xFF);
    }
    [[nodiscard]] constexpr int span() const { return static_cast<int>(tabKind >> 24); }
    [[nodiscard]] constexpr std::int32_t cellWidth() const { return tabPosition & 0xFFFF; }
    [[nodiscard]] constexpr std::uint32_t cellBorder() const { return tabWord3; }
    [[nodiscard]] constexpr std::uint32_t cellFill() const { return tabWord4; }
    /// How a cell's text is justified.
    [[nodiscard]] constexpr RtJustification cellJustification() const {
        return kind() == RtTabKind::None ? RtJustification::Left : static_cast<RtJustification>((tabKind & 0xFF) - 1);
    }

    bool operator==(const RtTab&) const = default;
};

/// The most tab stops of a paragraph, and the most columns of a table.
inline constexpr int kRtMaxTabs = 32;

/// Bits of `RtParInfo::flags`.
namespace RtParFlag {
inline constexpr std::uint16_t KeepTogether = 0x0001;
inline constexpr std::uint16_t KeepWithNext = 0x0002;
inline constexpr std::uint16_t BreakBefore = 0x0004;
inline constexpr std::uint16_t NotSaved = 0x0200;
inline constexpr std::uint16_t Bulleted = 0x1000;
inline constexpr std::uint16_t ClearsExclusions = 0x2000; ///< the next paragraph starts below what the text flows round
} // namespace RtParFlag

/// What a paragraph's `drawDecor` is asked to draw.
enum class RtDecorVerb : std::uint8_t { Borders = 0, Highlight = 1, BordersAndHighlight = 2, Fill = 3 };

/// What a paragraph format does. Every record carries its own copy.
struct RtParProcs {
    /// Builds the next line of the paragraph.
    void (*buildLine)(RtDocument&, RtLayoutState&) = nullptr;
    /// Draws borders, shading and the highlight of a piece of `block`; `offset` is the drawing offset.
    void (*drawDecor)(RtDocument&, RtStyleWalker&, RtTextBlock& block, const RtLineRecord& piece, RtPoint offset,
                      RtDecorVerb) = nullptr;
    /// Whether `drawDecor` draws anything but the highlight for the pieces of a paragraph of this format; it is asked
    /// to for each piece when this is null. Whoever replaces one replaces both.
    bool (*decorates)(const RtDocument&, const RtParInfo&) = nullptr;
    /// Where a tab takes a pen at `x`; `after` is the block offset of the character after the tab.
    RtTabTarget (*tab)(RtDocument&, RtLayoutState&, std::int32_t x, RtOffset after) = nullptr;
    /// Fills the gap of a tab with its leader.
    void (*drawLeader)(RtDocument&, RtStyleWalker&, const RtTab&, const RtRect& gap) = nullptr;
    /// The record has been stored in `target`; `source` is the document it came from, if any.
    void (*added)(RtDocument* source, RtDocument& target, RtRecordVerb, RtParInfo&) = nullptr;
    /// The record is leaving its list.
    void (*removed)(RtDocument*, RtRecordVerb, RtParInfo&) = nullptr;
    /// Formatting is about to give a paragraph of format `old` the format `changed`.
    void (*changed)(RtDocument&, const RtParInfo& old, RtParInfo& changed) = nullptr;

    bool operator==(const RtParProcs&) const = default;
};

/// The format of a paragraph. A document stores each distinct format once and counts its users.
/// The tags in brackets say where a field stands in the stream's paragraph record.
struct RtParInfo {
    RtJustification justification = RtJustification::Left; ///< [short 1]
    std::int16_t direction = 0;                            ///< [short 2] 0: the document's own
    std::uint16_t flags = 0;                               ///< [short 3] `RtParFlag` bits
    std::int16_t level = 0;                                ///< [short 4] heading level
    std::array<std::int16_t, 3> spareShorts{};             ///< [shorts 5-7]
    std::int32_t tabCount = 0;                             ///< [short 8]
    /// Unsorted; entries past `tabCount` are zero. Most paragraphs have no tabs, and then these take no room.
    RtOnDemand<std::array<RtTab, kRtMaxTabs>> tabs;
    RtTableInfo table{};
    std::int32_t sheetNumber = 0;             ///< [value 1] n: this is sheet n; -n: derived from sheet n; 0: plain
    std::int32_t namedStyle = 0;              ///< [value 18] the named style that owns the sheet, from 1
    std::int32_t defaultTabSpacing = 0;       ///< [value 16]
    std::int32_t leftIndent = 0;              ///< [triple]
    std::int32_t rightIndent = 0;             ///< [triple]
    std::int32_t firstIndent = 0;             ///< [triple] from the left indent; negative hangs
    std::int32_t lineSpacing = 0;             ///< [value 2] 16.16 ratio; 0 is single
    std::int32_t extraLeading = 0;            ///< [value 3] added to the leading of every line
    std::int32_t leading = 0;                 ///< [value 4] when not 0, lines are at least this tall
    std::int32_t minLineHeight = 0;           ///< [value 5] a lower line gets this height and no leading
    std::int32_t spaceBefore = 0;             ///< [value 6]
    std::int32_t spaceAfter = 0;              ///< [value 7]
    std::int32_t extraLeftIndent = 0;         ///< [value 8]
    std::int32_t extraRightIndent = 0;        ///< [value 9]
    std::array<std::int32_t, 4> userValues{}; ///< [values 10-13]
    std::int32_t refValue = 0;                ///< [value 14]
    std::array<std::int32_t, 8> spareWords{}; ///< [array]
    std::array<std::int32_t, 2> spareLongs{}; ///< [values 17 and 34]
    RtParProcs parHooks;

    std::uint32_t parFlags = 0;          ///< `RtRecordFlag` bits
    std::int32_t columnWidthScratch = 0; ///< the default column width, as the table layout last worked it out
    std::int32_t useCount = 0;           ///< [value 15] runs and sheets that use the record, or `kRtFreeRecord`

    [[nodiscard]] bool isTable() const { return table.columnCount != 0; }
    [[nodiscard]] bool isFree() const { return useCount == kRtFreeRecord; }
    [[nodiscard]] RtTab& tab(int index) { return tabs.edit().at(static_cast<std::size_t>(index)); }
    [[nodiscard]] const RtTab& tab(int index) const { return tabs->at(static_cast<std::size_t>(index)); }
    [[nodiscard]] std::span<RtTab> usedTabs() {
        return tabCount == 0 ? std::span<RtTab>{} : std::span(tabs.edit()).first(static_cast<std::size_t>(tabCount));
    }
    [[nodiscard]] std::span<const RtTab> usedTabs() const {
        return std::span(*tabs).first(static_cast<std::size_t>(tabCount));
    }
};

/// The parts of a paragraph format that a mask selects whole.
enum class RtParField : std::uint8_t {
    Justification,
    Direction,
    Flags,
    Level,
    TabCount,
    ColumnCount,
    DefaultColumnWidth,
    TableWidth,
    RowHeight,
    BorderGap,
    DefaultFill,
    TableID,
    CellInset,
    CellInsetPair,
    BorderColors,
    SheetNumber,
    NamedStyle,
    DefaultTabSpacing,
    LeftIndent,
    RightIndent,
    FirstIndent,
    LineSpacing,
    ExtraLeading,
    Leading,
    MinLineHeight,
    SpaceBefore,
    SpaceAfter,
    ExtraLeftIndent,
    ExtraRightIndent,
    UserValues,
    RefValue,
    Spares,
    Hooks,
};

/// The parts of a paragraph format that are uniform over a range (when reading) or are to be applied (when setting).
/// Border words and tab entries are selected bit by bit, so one side of a border or one cell can change alone.
struct RtParMask {
    static constexpr std::uint32_t kAllBits = 0xFFFFFFFF;
    static constexpr RtTab kWholeTab{kAllBits, -1, kAllBits, kAllBits};

    RtFieldSet<RtParField> fields{};
    std::array<RtTab, kRtMaxTabs> tabs{};
    std::uint32_t tableBorder = 0;
    std::uint32_t defaultCellBorder = 0;
    std::uint32_t gridBorder = 0;

    [[nodiscard]] static RtParMask all();
    [[nodiscard]] static RtParMask of(RtFieldSet<RtParField> fields) { return {.fields = fields}; }

    [[nodiscard]] bool has(RtParField field) const { return fields.has(field); }
    void set(RtParField field, bool on = true) { fields.set(field, on); }
    /// Selects or drops the tab count and all tab entries.
    void setTabs(bool on = true);
    /// Selects or drops the whole table record.
    void setTable(bool on = true);

    bool operator==(const RtParMask&) const = default;
};

} // namespace quillet
