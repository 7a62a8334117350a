#pragma once

#include "richtext/document/Types.h"
#include "richtext/format/FieldSet.h"
#include "richtext/format/Run.h"
#include "richtext/layout/MeasuredText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace quillet {

struct RtClickInfo;
struct RtDrawPosition;
struct RtEmbed;
struct RtEmbedCall;
struct RtFontInfo;
struct RtStyleInfo;
struct RtStyleMask;
struct RtStyleWalker;

/// The 32 items of a style. Item k is bit k of a style-bit word. 0 is off; anything else is on, or an amount.
enum class RtStyleItem : std::uint8_t {
    Bold = 0,
    Italic = 1,
    Underline = 2,
    Outline = 3,
    Shadow = 4,
    Condense = 5,
    Extend = 6,
    DoubleUnderline = 7,
    WordUnderline = 8,
    DottedUnderline = 9,
    Hidden = 10,
    Strikeout = 11,
    Superscript = 12, ///< the amount by which the text is raised
    Subscript = 13,   ///< the amount by which it is lowered
    AllCaps = 15,
    AllLowerCase = 16,
    SmallCaps = 17, ///< size of the lower-case letters in percent; `kRtItemOn` means 75
    Overline = 18,
    Boxed = 19,
    RelativeSize = 20, ///< in twelfths of the point size
    Mark = 21,         ///< number of a style sheet laid over the style for showing it
    Nested = 23,       ///< the text gets smaller with every enclosing sub-document
    Blink = 24,
    FillsLine = 26, ///< the piece reaches the right edge of its line
    Shaded = 27,
    UnderlineKind = 28, ///< 1 single, 2 double, 4 the third kind
    AskDoubleUnderline = 29,
    AskThirdUnderline = 30,
    ExtraDecoration = 31,
};
inline constexpr std::size_t kRtStyleItemCount = 32;
/// The value of an item that is simply on.
inline constexpr std::int16_t kRtItemOn = -1;

[[nodiscard]] constexpr std::uint32_t rtItemBit(RtStyleItem item) {
    return 1U << static_cast<unsigned>(item);
}

/// Bits of `RtStyleInfo::styleFlags`.
namespace RtStyleFlag {
inline constexpr std::uint32_t NoBreakInside = 0x00000002; ///< the line-break search passes over the run
inline constexpr std::uint32_t Graphic = 0x00000004;
inline constexpr std::uint32_t Unbreakable = 0x00000008;  ///< a line ends only before or after the run
inline constexpr std::uint32_t MarksPiece = 0x00000020;   ///< carried into the flags of the run's line pieces
inline constexpr std::uint32_t ConfinesDrag = 0x00000040; ///< a drag that begins in the run stays inside it
inline constexpr std::uint32_t NoParagraphEnd = 0x00000100;
inline constexpr std::uint32_t WatchesText = 0x00000200; ///< `textCopied` and `textDeleted` are called
inline constexpr std::uint32_t HasScript = 0x00000400;
inline constexpr std::uint32_t WatchesActivation = 0x00000800; ///< `activate` is called
inline constexpr std::uint32_t AsianScript = 0x00001000;
inline constexpr std::uint32_t NotText = 0x00002000; ///< the run's characters only stand in for an object
inline constexpr std::uint32_t RightToLeft = 0x00004000;
inline constexpr std::uint32_t NotSaved = 0x00080000;
inline constexpr std::uint32_t EmbedSetUp = 0x00100000;
inline constexpr std::uint32_t EmbedAttached = 0x00200000;
inline constexpr std::uint32_t EmbedOverRange = 0x00400000;
inline constexpr std::uint32_t EmbedFloats =
    0x00800000; ///< no run uses the record: it holds the embed of a wrap object
} // namespace RtStyleFlag

/// What a style does. Every record carries its own copy, so an embedded object can replace any of them. A record
/// whose `measure` is null gets the engine's defaults when it is added to a document.
struct RtStyleProcs {
    /// Fills the style's `ascent`, `descent`, `leading`, `faceBits` and `overhang` from its font.
    void (*measure)(RtDocument&, RtStyleInfo&, const RtFontInfo&) = nullptr;
    /// Makes the style current for measuring and drawing, with sheet `mark` (0 for none) laid over it. `used`, when
    /// given, receives the style that results.
    void (*prepare)(RtDocument&, const RtStyleInfo&, const RtFontInfo&, RtStyleInfo* used, int mark) = nullptr;
    RtMeasureTextProc measureText = nullptr;
    /// The class bits among `mask` of `text[index]`. `text` begins at document offset `textBegin`.
    std::uint32_t (*charInfo)(RtDocument&, RtStyleWalker&, std::u16string_view text, RtOffset textBegin,
                              std::int32_t index, std::uint32_t mask) = nullptr;
    /// Draws the `count` units of `text` from `index` on.
    void (*draw)(RtDocument&, RtStyleWalker&, std::u16string_view text, std::int32_t index, std::int32_t count,
                 RtDrawPosition&, RtDrawMode) = nullptr;
    /// The record has been stored in `target`; `source` is the document it came from, if any.
    void (*added)(RtDocument* source, RtDocument& target, RtRecordVerb, RtStyleInfo&) = nullptr;
    /// The record is leaving its list.
    void (*removed)(RtDocument*, RtRecordVerb, RtStyleInfo&) = nullptr;
    /// Formatting is about to give text of style `old` the style `changed`.
    void (*changed)(RtDocument&, const RtStyleInfo& old, RtStyleInfo& changed, const RtStyleMask&) = nullptr;
    /// Adjusts the copy of the record that is about to be written to a stream.
    void (*save)(RtDocument&, RtStyleInfo&) = nullptr;
    /// Text of this style has been copied into `target`.
    void (*textCopied)(RtDocument* source, RtDocument& target, RtRecordVerb, RtStyleInfo&, RtOffset runStart,
                       RtOffset start, std::u16string_view text) = nullptr;
    /// Text of this style is being deleted.
    void (*textDeleted)(RtDocument&, RtRecordVerb, RtStyleInfo&, RtOffset runStart, RtOffset start,
                        std::u16string_view text) = nullptr;
    /// Adjusts a copy of the style that is about to become the insertion style; answers whether to go on.
    bool (*prepareInsertion)(RtDocument&, RtStyleInfo&) = nullptr;
    /// Offers a mouse event to the style; 0 leaves it to the selection.
    std::int32_t (*click)(RtDocument&, RtStyleWalker&, RtClickInfo&) = nullptr;
    /// The document became active or inactive.
    void (*activate)(RtDocument&, RtStyleInfo&, RtRange run) = nullptr;
    /// Appends the UTF-16 form of stored bytes.
    void (*toUnicode)(std::span<const std::uint8_t> bytes, RtArray<char16_t>& units, const RtFontInfo&) = nullptr;
    /// Appends the stored form of UTF-16 text.
    void (*fromUnicode)(std::u16string_view units, RtBytes& bytes, const RtFontInfo&) = nullptr;

    bool operator==(const RtStyleProcs&) const = default;
};

using RtEmbedRef = std::shared_ptr<RtEmbed>;
/// Receives the messages about an embedded object.
using RtEmbedProc = std::int32_t (*)(RtDocument*, RtEmbed&, const RtEmbedCall&);

/// How a run of characters looks. A document stores each distinct style once and counts its users.
/// The tags in brackets say where a field stands in the stream's style record.
struct RtStyleInfo {
    std::int16_t fontIndex = 0; ///< into the document's fonts; -1 reads as 0
    std::array<std::int16_t, kRtStyleItemCount> styleItems{};
    std::uint16_t groupExtra = 0;    ///< [short 1] further units that form one unbreakable group with each unit
    std::int16_t styleTag = 0;       ///< [short 2]
    std::int16_t ascent = 0;         ///< [short 3]
    std::int16_t descent = 0;        ///< [short 4]
    std::int16_t leading = 0;        ///< [short 5]
    std::int16_t shiftInPercent = 0; ///< [short 6] 1: superscript and subscript are percentages of the height
    std::array<std::int16_t, 3> spareShorts{}; ///< [shorts 7-9]
    RtColor textColor{};
    RtColor backColor{};
    std::uint32_t styleFlags = 0;
    std::int32_t sheetNumber = 0;     ///< [value 1] n: this is sheet n; -n: derived from sheet n; 0: plain
    std::int32_t namedStyle = 0;      ///< [value 17] the named style that owns the sheet, from 1
    RtRecordIndex smallCapsStyle = 0; ///< [value 16] the style of the lower-case letters, while `SmallCaps` is on
    std::uint32_t faceBits = 0;       ///< computed: the items as a style-bit word
    std::int32_t overhang = 0;        ///< computed: how far a slanted glyph reaches past its advance
    std::int32_t charWidth = 0;       ///< [value 2]
    std::int32_t pointSize = 0;       ///< 16.16; 0 means 12 points
    std::array<std::int32_t, 2> spareSpacing{}; ///< [values 3-4]
    std::int16_t ascentAdjust = 0;              ///< [value 5, high half] added to the line's ascent
    std::int16_t descentAdjust = 0;             ///< [value 5, low half] negative: `leadingAdjust` moves the descent too
    std::int16_t leadingAdjust = 0;             ///< [value 6, high half] added to the line's leading
    std::int16_t spareAdjust = 0;               ///< [value 6, low half]
    std::int32_t spacingValue = 0;              ///< [value 7] 16.16
    std::int32_t charExtra = 0;                 ///< [value 8] 16.16, added to every character's width
    std::int32_t htmlKind = 0;                  ///< [value 9]
    std::array<std::int32_t, 3> userValues{};   ///< [values 10-12]
    std::int32_t refValue = 0;                  ///< [value 13]
    std::array<std::int32_t, 4> spareWords{};   ///< [first half of the array]

    RtEmbedProc embedProc = nullptr; ///< null for plain text
    std::intptr_t embedRefCon = 0;   ///< handed to `embedProc` with every message
    std::int32_t embedValue = 0;     ///< a copy of the object's user value
    RtEmbedRef embedRef;             ///< the object the run stands for
    std::int32_t embedID = 0;        ///< [value 15] the record ID: the default answer to mouse messages
    RtBytes altCompareRef;           ///< [attached data] when present, procedures are ignored in matching
    RtStyleProcs procs;

    std::uint32_t recordFlags = 0; ///< `RtRecordFlag` bits
    std::int32_t useCount = 0;     ///< [value 14] runs and sheets that use the record, or `kRtFreeRecord`

    [[nodiscard]] std::int16_t& item(RtStyleItem which) { return styleItems[static_cast<std::size_t>(which)]; }
    [[nodiscard]] std::int16_t item(RtStyleItem which) const { return styleItems[static_cast<std::size_t>(which)]; }
    [[nodiscard]] bool has(RtStyleItem which) const { return item(which) != 0; }
    [[nodiscard]] bool isFree() const { return useCount == kRtFreeRecord; }
};

/// The parts of a style that a mask can select, beside its items.
enum class RtStyleField : std::uint8_t {
    FontIndex,
    GroupExtra,
    StyleTag,
    Ascent,
    Descent,
    Leading,
    ShiftInPercent,
    TextColor,
    BackColor,
    StyleFlags,
    SheetNumber,
    NamedStyle,
    SmallCapsStyle,
    FaceBits,
    Overhang,
    CharWidth,
    PointSize,
    AscentAdjust,
    DescentAdjust,
    LeadingAdjust,
    SpacingValue,
    CharExtra,
    HtmlKind,
    UserValues,
    RefValue,
    Spares,
    EmbedProc,
    EmbedRefCon,
    EmbedValue,
    EmbedRef,
    EmbedID,
    Procs,
};

/// The parts of a style that are uniform over a range (when reading) or are to be applied (when setting):
/// `RtStyleMask{.fields = {RtStyleField::PointSize}, .items = {RtStyleItem::Bold}}`.
struct RtStyleMask {
    RtFieldSet<RtStyleField> fields{};
    RtFieldSet<RtStyleItem> items{};

    [[nodiscard]] static constexpr RtStyleMask all() {
        return {RtFieldSet<RtStyleField>::all(), RtFieldSet<RtStyleItem>::all()};
    }
    [[nodiscard]] static constexpr RtStyleMask of(RtStyleField field) { return {{field}, {}}; }
    [[nodiscard]] static constexpr RtStyleMask of(RtStyleItem item) { return {{}, {item}}; }

    [[nodiscard]] constexpr bool has(RtStyleField field) const { return fields.has(field); }
    [[nodiscard]] constexpr bool has(RtStyleItem item) const { return items.has(item); }
    constexpr void set(RtStyleField field, bool on = true) { fields.set(field, on); }
    constexpr void set(RtStyleItem item, bool on = true) { items.set(item, on); }
    /// The selected items as a style-bit word.
    [[nodiscard]] constexpr std::uint32_t itemBits() const { return static_cast<std::uint32_t>(items.bits()); }

    bool operator==(const RtStyleMask&) const = default;
};

} // namespace quillet
