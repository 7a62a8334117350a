#pragma once

#include "platform/gfx/Geometry.h"
#include "richtext/document/Memory.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace quillet {

namespace gfx {
class Picture;
}

struct RtDocument;
struct RtEmbed;
struct RtEmbedCall;

/// Styles, wrap objects and callers share an embedded object through this.
using RtEmbedRef = std::shared_ptr<RtEmbed>;

/// Makes every decision about one embedded object (the messages are in EmbedCall.h). The document is null when
/// the object is let go of by a style that lies in no document.
using RtEmbedProc = std::int32_t (*)(RtDocument*, RtEmbed&, const RtEmbedCall&);

/// Types without a name here are kept and stored, and drawn as an "Unkn" placeholder.
enum class RtEmbedType : std::uint16_t {
    Rectangle = 0,
    Oval = 1,
    RoundRectangle = 2,
    Control = 4,
    Bitmap = 5,
    LineDrawing = 6,
    Object = 7, ///< Known to the program by `value`.
    Picture = 8,
    Metafile = 9,
    Text = 11,
    RawData = 12, ///< Data that the program measures and draws itself.
    VariableText = 13,
    Box = 14,
    ForeignMetafile = 15,
    ForeignBitmap = 16,
    ForeignDeviceBitmap = 17,
    PictureData = 20,
    FirstValue = 21, ///< From here to `LastValue` the data is a plain `value`.
    FirstField = 23, ///< From here to `LastValue` the box spans the line.
    SecondField = 24,
    LastValue = 26,
    FirstMarker = 28, ///< Markers carry a text, and a click does not select them.
    SecondMarker = 29,
    Space = 32,
    SharedImage = 33,
    Rule = 35,
    DataObject = 36,
    Bullet = 37, ///< `modifier` is the list's nesting level.
    User = 1024,
};

/// Bits of `RtEmbed::flags`.
namespace RtEmbedFlag {
inline constexpr std::uint32_t SpansLine = 0x00010000;      ///< The box is as high as its line.
inline constexpr std::uint32_t TrailingBlanks = 0x00020000; ///< A text's width includes its run's trailing blanks.
inline constexpr std::uint32_t Keep = 0x00040000;           ///< Outlives the last style that holds it.
inline constexpr std::uint32_t DuplicateOnCopy = 0x00080000;
inline constexpr std::uint32_t NotText = 0x00100000;
inline constexpr std::uint32_t FullAscent = 0x00400000;
inline constexpr std::uint32_t Centred = 0x00800000;
inline constexpr std::uint32_t Activates = 0x02000000; ///< Hears when its document turns active or inactive.
inline constexpr std::uint32_t SelectWhole = 0x04000000;
inline constexpr std::uint32_t Share = 0x10000000; ///< Inserting reuses an identical object.
inline constexpr std::uint32_t TopAligned = 0x20000000;
inline constexpr std::uint32_t Clipped = 0x40000000;
inline constexpr std::uint32_t All = 0xFFFF0000;
} // namespace RtEmbedFlag

/// An image known by its address, shared by every `SharedImage` object with that address.
struct RtSharedEmbedItem {
    std::u16string source;
    std::u16string alternateText;
    RtBytes data;               ///< A picture or a metafile, as `dataType` says.
    bool dataElsewhere = false; ///< The program holds the image, so the engine does not ask for `data`.
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::int16_t imageKind = 0;
    std::uint32_t flags = 0;
    std::array<std::int32_t, 2> values{}; ///< Kept and stored for the program.

    [[nodiscard]] RtEmbedType dataType() const { return static_cast<RtEmbedType>(flags & 0xFFFF); }
};

/// What the picture types keep in their inline area.
struct RtPictureHeader {
    std::array<std::int16_t, 2> shorts{};
    std::array<std::int32_t, 2> longs{};
    gfx::Rect frame{};
    std::int32_t imageKind = 0;
    /// The last two are a picture's negated width and its height, or a metafile's two extents.
    std::array<std::int32_t, 6> values{};

    bool operator==(const RtPictureHeader&) const = default;
};

/// A picture, shape, label or object of the program's own that flows with the text as one box. It owns all its data,
/// so a copy of the record is a complete object; only `item` and `next` are shared.
struct RtEmbed {
    static constexpr std::size_t kInlineUnits = 44;

    RtEmbedType type = RtEmbedType::Rectangle;
    std::uint32_t flags = 0;
    std::int32_t width = 0;
    std::int32_t minimumWidth = 0;
    std::int32_t height = 0;
    std::int32_t descent = 0; ///< The part of `height` below the baseline.
    std::int32_t reserved = 0;
    /// Shapes: pen size (low half) and corner diameter (high half). Data types: the length. Metafile: its origin.
    std::int32_t modifier = 0;
    std::int32_t emptyWidth = 0; ///< The least width while `rtEmbedIsEmpty`.
    std::int32_t extraValue = 0;
    std::int16_t extraAbove = 0;
    std::int16_t extraBelow = 0;
    std::int16_t extraBefore = 0;
    std::int16_t extraAfter = 0;

    RtBytes data; ///< Picture, metafile, bitmap or plain bytes; a long text as big-endian UTF-16.
    RtBytes data2;
    RtBytes colorTable;                      ///< Of a `Bitmap`.
    std::int32_t value = 0;                  ///< The data of `Control`, `Object`, `User` and the value types.
    std::shared_ptr<RtSharedEmbedItem> item; ///< Of a `SharedImage`.
    RtEmbedRef next;                         ///< An alternate that the default procedure acts on instead.
    /// A frame, a short text or a picture header, by type: see the accessors below.
    std::array<char16_t, kInlineUnits> inlineArea{};

    std::uint32_t borderSides = 0;
    std::uint32_t borderColor = 0;      ///< Packed 0x00BBGGRR.
    std::uint32_t backColor = 0xFFFFFF; ///< Packed; 0 leaves the box unpainted.
    std::int32_t userValue = 0;
    std::shared_ptr<const gfx::Picture> cachedPicture; ///< Made from `data` when first drawn.
    std::int32_t styleIndex = 0;                       ///< Of the style that `rtFindEmbedRef` last found it in.
    std::int32_t useCount = 0;                         ///< Styles that hold it; the last to let go tells its procedure.

    [[nodiscard]] bool has(std::uint32_t flag) const { return (flags & flag) != 0; }
    [[nodiscard]] bool isText() const { return type == RtEmbedType::Text || type == RtEmbedType::VariableText; }

    /// The text of a label, from `data` or else from the inline area.
    [[nodiscard]] std::u16string text() const;

    [[nodiscard]] gfx::Rect inlineFrame() const;
    void setInlineFrame(const gfx::Rect& frame);

    [[nodiscard]] RtPictureHeader pictureHeader() const;
    void setPictureHeader(const RtPictureHeader& header);

    /// The 32-bit value in the inline units `index` and `index + 1`, high half first.
    [[nodiscard]] std::int32_t inlineLong(std::size_t index) const;
    void setInlineLong(std::size_t index, std::int32_t number);
};

} // namespace quillet
