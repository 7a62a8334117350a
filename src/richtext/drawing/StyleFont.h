#pragma once

#include "platform/gfx/Font.h"
#include "richtext/document/Types.h"

/// From a style to the font that shows it.
namespace quillet {

struct RtFontInfo;
struct RtStyleInfo;

/// Bit k is set for each item k that is on.
[[nodiscard]] std::uint32_t rtStyleItemsToBits(const RtStyleInfo& style);

/// The lines that the engine itself draws under, through and over text in this style; 0 for none.
[[nodiscard]] std::uint32_t rtDecorationBits(const RtStyleInfo& style);

/// The size in whole points, after the style's relative size and the nesting of the current text.
[[nodiscard]] std::int32_t rtNestedPointSize(const RtDocument& doc, const RtStyleInfo& style);

/// The unscaled font of a style, in the face of its `faceBits`.
[[nodiscard]] gfx::Font rtStyleFont(const RtDocument& doc, const RtStyleInfo& style, const RtFontInfo& font);

} // namespace quillet
