/*
 * Packs an object's frame, label or picture header into its 44 inline units and reads it back. The
 * accessors share one storage: the frame fills units 0 to 7, which also hold a header's shorts,
 * longs and the start of its own frame, so writing one form destroys another. The object's type
 * has to tell which form is valid.
 */
#include "richtext/embeds/Embed.h"

#include "richtext/stream/TextBytes.h"

namespace quillet {
namespace {

/// Where the parts of a picture header lie in the inline area.
constexpr std::size_t kHeaderLongs = 2;
constexpr std::size_t kHeaderFrame = 6;
constexpr std::size_t kHeaderKind = 14;
constexpr std::size_t kHeaderValues = 16;

// Stored as top, left, bottom, right, two units each, hence the crossed indexes.
gfx::Rect rectAt(const RtEmbed& embed, std::size_t index) {
    return {.left = embed.inlineLong(index + 2),
            .top = embed.inlineLong(index),
            .right = embed.inlineLong(index + 6),
            .bottom = embed.inlineLong(index + 4)};
}

void setLongsAt(RtEmbed& embed, std::size_t index, std::span<const std::int32_t> numbers) {
    for (std::size_t i = 0; i < numbers.size(); ++i) embed.setInlineLong(index + 2 * i, numbers[i]);
}

void setRectAt(RtEmbed& embed, std::size_t index, const gfx::Rect& rect) {
    setLongsAt(embed, index, std::array{rect.top, rect.left, rect.bottom, rect.right});
}

} // namespace

// Long text in `data` wins; the inline area counts only while `data` is empty.
std::u16string RtEmbed::text() const {
    return data.empty() ? rtUpToTerminator({inlineArea.data(), inlineArea.size()}) : rtUpToTerminator(rtUnitsOf(data));
}

gfx::Rect RtEmbed::inlineFrame() const {
    return rectAt(*this, 0);
}

void RtEmbed::setInlineFrame(const gfx::Rect& frame) {
    setRectAt(*this, 0, frame);
}

RtPictureHeader RtEmbed::pictureHeader() const {
    RtPictureHeader header{
        .shorts = {static_cast<std::int16_t>(inlineArea[0]), static_cast<std::int16_t>(inlineArea[1])},
        .longs = {inlineLong(kHeaderLongs), inlineLong(kHeaderLongs + 2)},
        .frame = rectAt(*this, kHeaderFrame),
        .imageKind = inlineLong(kHeaderKind)};
    // Six values of two units each fill units 16 to 27.
    for (std::size_t i = 0; i < header.values.size(); ++i) header.values[i] = inlineLong(kHeaderValues + 2 * i);
    return header;
}

void RtEmbed::setPictureHeader(const RtPictureHeader& header) {
    inlineArea[0] = static_cast<char16_t>(header.shorts[0]);
    inlineArea[1] = static_cast<char16_t>(header.shorts[1]);
    setLongsAt(*this, kHeaderLongs, header.longs);
    setRectAt(*this, kHeaderFrame, header.frame);
    setInlineLong(kHeaderKind, header.imageKind);
    setLongsAt(*this, kHeaderValues, header.values);
}

// Units 0xFFFF and 0xFFFE give -2. `at` throws for an index above 42, where the low half would lie
// outside the area.
std::int32_t RtEmbed::inlineLong(std::size_t index) const {
    return inlineArea.at(index) << 16 | inlineArea.at(index + 1);
}

void RtEmbed::setInlineLong(std::size_t index, std::int32_t number) {
    inlineArea.at(index) = static_cast<char16_t>(number >> 16);
    inlineArea.at(index + 1) = static_cast<char16_t>(number);
}

} // namespace quillet
