#pragma once

#include "richtext/document/TextState.h"
#include "richtext/layout/MeasuredText.h"
#include "richtext/subdoc/SubrefPtr.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace quillet {

/// Bits of `RtSubrefItem::itemFlags`. Without a baseline bit the box stands on the baseline of its last line.
namespace RtSubrefFlag {
/// The amount or line number that goes with a baseline bit.
inline constexpr std::uint32_t BaselineValue = 0x00000FFF;
inline constexpr std::uint32_t CenterLowered = 0x00010000;    ///< centred on the baseline, then lowered by the value
inline constexpr std::uint32_t Lowered = 0x00020000;          ///< with `CenterVertically`: lowered by the value
inline constexpr std::uint32_t BaselineOfLine = 0x00040000;   ///< stands on the baseline of the line with that number
inline constexpr std::uint32_t BottomOfLine = 0x00080000;     ///< stands on the bottom of that line
inline constexpr std::uint32_t HoldsTable = 0x00100000;       ///< placed by its paragraph's indents
inline constexpr std::uint32_t PassThrough = 0x00400000;      ///< never keeps the insertion point itself
inline constexpr std::uint32_t CenterVertically = 0x00800000; ///< centred on the baseline
inline constexpr std::uint32_t CenterLines = 0x01000000;
inline constexpr std::uint32_t RightAlignLines = 0x02000000;
inline constexpr std::uint32_t Grid = 0x10000000; ///< each paragraph is a row of sub-documents, aligned in columns
inline constexpr std::uint32_t BoxValid = 0x20000000;
inline constexpr std::uint32_t FromStream = 0x40000000;

inline constexpr std::uint32_t Centered = CenterLowered | CenterVertically;
inline constexpr std::uint32_t OnLine = BaselineOfLine | BottomOfLine;
} // namespace RtSubrefFlag

/// Bits of `RtSubrefItem::layoutFlags`, which place a box by its neighbour in the same text.
namespace RtSubrefLayout {
inline constexpr std::uint32_t AbovePrevious = 0x1;
inline constexpr std::uint32_t AboveNext = 0x2;
inline constexpr std::uint32_t CenteredOnPrevious = 0x4;
inline constexpr std::uint32_t RightAlign = 0x8;

inline constexpr std::uint32_t BySibling = AbovePrevious | AboveNext | CenteredOnPrevious;
} // namespace RtSubrefLayout

/// Everything about a sub-document's item except its text. The tags in brackets say where a field stands in the
/// stream's item record.
struct RtSubrefBox {
    // Entering and leaving read the two sets of flags right after the text, so they stand together.
    std::uint32_t textFlags = 1; ///< [value 1] the per-text attribute bits; a new text does not wrap
    std::uint32_t itemFlags = 0;
    RtRect box{};                   ///< in the coordinates of the root text, once `BoxValid` is set
    RtRect frame{};                 ///< the anchor's piece less the side insets
    std::int32_t defaultExtent = 0; ///< [value 2] the width while there is no text
    std::int32_t gridWidth = 0;     ///< [value 3] the least width of the box: that of its grid column
    RtOffset embedOffset = 0;       ///< [value 4] of the anchor in the enclosing text, when last placed
    std::int16_t descent = 0;       ///< the part of the box below the enclosing line's baseline
    std::int16_t ascent = 0;
    std::int16_t insetLeft = 0;
    std::int16_t insetRight = 0;
    std::int16_t insetTop = 0;
    std::int16_t insetBottom = 0;
    std::int16_t raise = 0; ///< [the last two shorts] the text is placed that much higher, and that much lower
    std::int16_t lower = 0;
    std::int32_t width = 0;        ///< of the text
    std::uint32_t layoutFlags = 0; ///< [value 5]
    std::int16_t extra = 0;        ///< added to the descent
    std::int16_t bottomGap = 0;    ///< when not 0: from the bottom of the text to the bottom of the anchor's piece
    std::int32_t recordID = 0;     ///< the same for all items of a sub-document

    // The engine only keeps, copies and saves the rest.
    std::int32_t kind = 0;                   ///< [value 6]
    std::int32_t refCon = 0;                 ///< [value 7]
    std::int16_t userShort = 0;              ///< [item short]
    std::int32_t userValue = 0;              ///< [value 8]
    std::array<std::uint8_t, 8> userBytes{}; ///< [the data item]
    std::array<std::int16_t, 2> userPair{};  ///< [the two shorts after it]
    std::int32_t userLong = 0;               ///< [value 9]

    [[nodiscard]] bool has(std::uint32_t bits) const { return (itemFlags & bits) != 0; }
};

/// What the program worked out while it set a sub-document and needs again to draw it. The engine only keeps it.
struct RtSubrefArtwork {
    virtual ~RtSubrefArtwork() = default;
};

/// How the program has set a sub-document, when it was told that the item had been measured and gave it a box, an
/// ascent and a descent of its own. It stands in for the insets and the baseline bits until the next measuring, and
/// is neither copied nor saved.
struct RtSubrefSetting {
    std::int32_t roomLeft = 0;
    std::int32_t roomRight = 0;
    std::int32_t textAscent = 0; ///< from the top of the text down to the box's baseline
    bool hidesText = false;
    /// False when what the program draws over the text leaves paper as it was, as around a slot of an equation: on
    /// paper the engine then does not ask for that drawing, unless the text has hot spots.
    bool marksPaper = true;
    /// The left end of its baseline, from that of the enclosing sub-document; by default, where its anchor is.
    std::optional<RtPoint> origin{};
    /// Goes with the setting, so that measuring the sub-document again drops it.
    std::shared_ptr<const RtSubrefArtwork> artwork{};
};

/// One text of a sub-document. While the sub-document is entered, the inherited text has changed places with the
/// document's: the item holds the text that enclosed it, and keeps its own box. `rtTextOf` finds each text wherever
/// it is.
struct RtSubrefItem : RtTextState, RtSubrefBox {
    /// The measured characters of the text.
    RtMeasureSlot cacheEntry;
    std::optional<RtSubrefSetting> setting;

    /// Between the sides of the box and the text.
    [[nodiscard]] std::int32_t roomLeft() const { return setting ? setting->roomLeft : insetLeft; }
    [[nodiscard]] std::int32_t roomRight() const { return setting ? setting->roomRight : insetRight; }
};

/// A text inside a text: a part of an equation, a boxed answer, a nested table. It is anchored by one `kRtSubrefChar`
/// and owned by the block that holds the anchor. Its runs index the records of the document and hold uses of them.
struct RtSubref : RtCounted {
    /// Alternative texts; there is always one, and every item has a text.
    RtArray<RtSubrefItem> items;
    std::int32_t currentItem = 0; ///< [value 10 of the first item] the one that is shown and edited
    RtSubref* parent = nullptr;   ///< whose text holds the anchor; null for the root text

    [[nodiscard]] RtSubrefItem& item() { return items[currentItem]; }
    [[nodiscard]] const RtSubrefItem& item() const { return items[currentItem]; }
    [[nodiscard]] bool isPassThrough() const { return items.front().has(RtSubrefFlag::PassThrough); }
};

/// One entered sub-document. The text that was current before it waits in the item whose text took its place.
struct RtSubrefFrame {
    RtSubref* entered = nullptr;
    std::int32_t item = 0;        ///< of `entered`: the one that holds the text entered from
    std::uint32_t textFlags = 0;  ///< the per-text attribute bits of the text entered from
    RtSubref* previous = nullptr; ///< whose text that is; null for the root text
};

} // namespace quillet
