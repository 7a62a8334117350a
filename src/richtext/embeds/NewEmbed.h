#pragma once

#include "platform/os/Bytes.h"
#include "platform/os/Fixed.h"
#include "richtext/document/Types.h"
#include "richtext/embeds/Embed.h"

#include <string_view>
#include <variant>

namespace quillet {

struct RtMetafileData {
    ByteSpan bytes{};
    std::int32_t imageKind = 0;
    std::int16_t extentH = 0;
    std::int16_t extentV = 0;
    RtRect frame{};
};

/// What an object is made from: a shape from its frame, a label from its text, a picture, bitmap or data object from
/// bytes, the value types from a number. Data of a kind that the type does not take is ignored.
using RtEmbedData = std::variant<std::monostate, RtRect, std::u16string_view, ByteSpan, RtMetafileData,
                                 std::shared_ptr<RtSharedEmbedItem>, std::int32_t>;

struct RtEmbedSettings {
    std::int32_t modifier = 0;
    std::uint32_t flags = 0;
    /// The percentage of the height that lies below the baseline; when negative, that distance itself.
    Fixed vertical = 0;
    std::int32_t userValue = 0;
    bool keep = false; ///< The object outlives the last style that holds it.
};

/// Copies `data`. Throws `RtFailure` for a bitmap or line drawing whose head promises more than there is.
[[nodiscard]] RtEmbedRef rtNewEmbedRef(RtEmbedType type, const RtEmbedData& data = {},
                                       const RtEmbedSettings& settings = {});

/// A copy that shares nothing with `embed` but a shared item, and that no style holds yet.
[[nodiscard]] RtEmbedRef rtDuplicateEmbed(const RtEmbed& embed);

void rtSetEmbedText(RtEmbed& embed, std::u16string_view text);

/// Whether a text or byte object has no content.
[[nodiscard]] bool rtEmbedIsEmpty(const RtEmbed& embed);

/// The item of the same source that an object of the document already uses; or else a new copy of `wanted`, of which
/// `proc` is told. Only the first `styleCount` styles are searched when that is not negative.
[[nodiscard]] std::shared_ptr<RtSharedEmbedItem> rtGetSharedEmbedItem(RtDocument& doc, const RtSharedEmbedItem& wanted,
                                                                      RtEmbedProc proc = nullptr,
                                                                      std::int32_t styleCount = -1);

} // namespace quillet
