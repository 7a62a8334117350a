#pragma once

#include "richtext/document/Types.h"
#include "richtext/embeds/Embed.h"

#include <optional>

/// The embedded objects of the current text. An object belongs to a style, and the characters of that style are
/// measured, drawn and clicked as its box. Objects count from 1; no range means the selection, or at a caret all text.
namespace quillet {

struct RtStyleInfo;

/// What ties an object to its style.
struct RtEmbedBinding {
    std::int16_t styleTag = 0;
    RtEmbedProc proc = nullptr; ///< Null for `rtDefaultEmbedProc`.
    std::intptr_t userValue = 0;
};

/// Inserts the two units "[]" that carry the object, in place of a selected range. With `RtEmbedFlag::Share` an
/// identical object of the document is used instead. True when the units went in.
bool rtInsertEmbedRef(RtDocument& doc, RtEmbedRef embed, RtOffset offset = kRtSelection,
                      const RtEmbedBinding& binding = {}, RtDrawMode drawMode = RtDrawMode::None);

/// Shows the characters of the range, or of the selection, as the object.
void rtSetEmbedRange(RtDocument& doc, RtEmbedRef embed, RtOptionalRange range, const RtEmbedBinding& binding = {},
                     RtDrawMode drawMode = RtDrawMode::None);

/// Makes `style` the style of the object: one of its own two units when `typing`, else one laid over other text.
void rtPrepareEmbedStyle(RtDocument& doc, RtStyleInfo& style, RtEmbedRef embed, const RtEmbedBinding& binding,
                         bool typing);

/// An object where it stands in the text. `style` lasts until a style is added to the document.
struct RtEmbedPlace {
    RtEmbedRef embed;
    RtRange range; ///< Its style run.
    RtStyleInfo* style = nullptr;
};

[[nodiscard]] std::int32_t rtCountEmbedRefs(RtDocument& doc, RtOptionalRange range = {});
[[nodiscard]] std::optional<RtEmbedPlace> rtGetNthEmbedRef(RtDocument& doc, RtOptionalRange range, std::int32_t n);

/// The first object at or after `offset` whose style's user value, under a non-zero `mask`, equals `match`.
[[nodiscard]] std::optional<RtEmbedPlace> rtFindEmbedRef(RtDocument& doc, RtOffset offset, std::intptr_t match = 0,
                                                         std::intptr_t mask = 0);

/// The number of the style's object among all of the text; 0 for a plain style.
[[nodiscard]] std::int32_t rtGetEmbedIndex(RtDocument& doc, const RtStyleInfo& style);

/// The object whose box holds a window point; with `ask` its procedure hears of the hit.
std::optional<RtEmbedPlace> rtEmbedRefAtPoint(RtDocument& doc, RtPoint point, bool ask = false);

/// The box, in window coordinates, of the object that begins at `offset`.
[[nodiscard]] RtRect rtGetEmbedBox(RtDocument& doc, const RtEmbed& embed, RtOffset offset);

struct RtEmbedBounds {
    RtOffset offset = 0;
    RtRect box;
    std::int32_t descent = 0;
    RtPoint origin; ///< The distance from document to window coordinates.
};
[[nodiscard]] std::optional<RtEmbedBounds> rtGetEmbedBounds(RtDocument& doc, std::int32_t n,
                                                            RtOptionalRange range = {});

/// Gives the n-th object the size and descent that are given, and lays its text out again.
void rtSetEmbedSize(RtDocument& doc, std::int32_t n, RtOptionalRange range, std::optional<gfx::Size> size,
                    std::optional<std::int32_t> descent = {}, RtDrawMode drawMode = RtDrawMode::None);

/// Follows a change in the size of the object, wherever in the document it is shown.
void rtRemeasureEmbed(RtDocument& doc, const RtEmbed& embed, RtDrawMode drawMode = RtDrawMode::None);

} // namespace quillet
