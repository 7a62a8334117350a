#pragma once

#include "platform/os/Bytes.h"
#include "richtext/document/Types.h"
#include "richtext/embeds/Embed.h"
#include "richtext/embeds/NewEmbed.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

namespace gfx {
class Port;
}
struct RtDrawPosition;
struct RtStyleInfo;
struct RtSubref;

/// What the engine and the program tell each other about a thing in the text: a sub-document, an embedded object or
/// a hot spot. Each leaves the fields of the others alone.
struct RtEmbedRecord {
    /// The `kind` of a sub-document. An object's is its `RtEmbedType`; a hot spot's is the program's choice.
    static constexpr std::int16_t kSubdocument = 256;
    /// A bit of a sub-document's `flags`: it is, or is to become, the one that holds the caret.
    static constexpr std::uint32_t kActive = 0x00200000;

    std::int16_t kind = 0;
    std::int32_t width = 0;
    std::int32_t minimumWidth = 0;
    std::int32_t height = 0;
    /// The room around it.
    std::int16_t insetTop = 0;
    std::int16_t insetLeft = 0;
    std::int16_t insetBottom = 0;
    std::int16_t insetRight = 0;
    /// `RtSubrefFlag` or `RtEmbedFlag` bits.
    std::uint32_t flags = 0;
    std::int32_t descent = 0;
    /// The extent it has while it is empty.
    std::int32_t emptyWidth = 0;
    /// Its offset in the text that holds it.
    RtOffset position = kRtSelection;
    /// For new text: a style sheet, or an object's style tag.
    std::int16_t styleID = 0;
    std::intptr_t refCon = 0;

    // A sub-document, by its current item
    RtSubref* subref = nullptr;
    std::int32_t itemIndex = 0;
    /// The text to be inserted or set; in a walk, the text up to the next nested sub-document.
    std::u16string text;
    /// The length of the item's whole text.
    RtOffset contentLength = 0;
    /// The width that the engine measured for the text alone.
    std::int32_t overhang = 0;
    std::uint32_t lineKind = 0; ///< `RtSubrefLayout` bits.
    std::int16_t raise = 0;
    std::int16_t lower = 0;
    /// The rest is the program's, and is saved with the text.
    std::int16_t templateCode = 0;
    std::int16_t markCode = 0;
    std::int16_t delimiterCode = 0;
    std::int32_t matrixSize = 0;
    std::int32_t userValue = 0; ///< An object has one too.
    std::array<std::uint8_t, 8> userBytes{};

    // An embedded object
    RtEmbedRef embed;
    /// What a new object is made from.
    RtEmbedData data;
    std::int32_t modifier = 0;

    // A hot spot
    std::string name; ///< 8-bit, at most 31 bytes.

    // In notifications
    RtDocument* document = nullptr;
    gfx::Port* port = nullptr;
    /// Where it is drawn, in the port's coordinates.
    RtRect drawRect{};
    /// From document to port coordinates.
    RtPoint drawOffset{};
    const RtDrawPosition* drawPosition = nullptr;
    /// Set when the engine reports a sub-document that it has measured; clear when it asks first (`MeasureFirst`).
    bool measured = false;
};

/// The record of the sub-document's current item.
[[nodiscard]] RtEmbedRecord rtSubrefRecord(RtDocument& doc, RtSubref& subref);
/// Writes into the current item all that is not a result of measuring.
void rtStoreSubrefRecord(RtSubref& subref, const RtEmbedRecord& record);
/// The record of an object, with what the style that holds it adds.
[[nodiscard]] RtEmbedRecord rtObjectRecord(RtDocument& doc, const RtEmbed& embed, const RtStyleInfo* style);

} // namespace quillet
