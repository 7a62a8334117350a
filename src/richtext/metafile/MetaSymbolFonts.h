#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The fonts of symbols whose characters stand at the codes of letters rather than at their own, and the characters
/// that those codes show.
namespace quillet {

enum class RtSymbolFont : std::uint8_t { Symbol, Wingdings, Wingdings2, Wingdings3, Webdings };

/// The symbol font that a face names, in any letter case; none for any other face.
[[nodiscard]] std::optional<RtSymbolFont> rtSymbolFontOf(std::u16string_view face);

/// The character that a code of the font shows, by the published tables of these fonts. A code is 0x20 to 0xFF, or
/// the same in the private range 0xF020 to 0xF0FF, where writers of these fonts also put them. Any other code stands
/// for itself; a code that the table leaves without a character keeps its private form, which no font has.
[[nodiscard]] char32_t rtSymbolCharacter(RtSymbolFont font, char32_t code);

/// Each code of the text replaced by its character; a character beyond the basic plane takes two units.
[[nodiscard]] std::u16string rtSymbolText(RtSymbolFont font, std::u16string_view codes);

} // namespace quillet
