#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

/// What the shaping of text needs to know of a character, beyond the glyph that shows it.
namespace quillet::gfx {

/// Whether the character belongs to a script written from right to left, such as Hebrew or Arabic.
[[nodiscard]] bool isRightToLeftCharacter(char32_t character);

/// Whether the character is a mark, such as an accent or a vowel sign, that sits on the character before it and takes
/// no room of its own.
[[nodiscard]] bool isCombiningMark(char32_t character);

/// Whether any character of `text` is written right to left.
[[nodiscard]] bool holdsRightToLeft(std::u16string_view text);

/// The level that the Unicode bidirectional algorithm gives each UTF-16 unit of a paragraph: even where it reads left
/// to right, odd where it reads right to left, higher where one direction is set within the other (a number within
/// Hebrew). The paragraph itself reads left to right unless `rightToLeft`. Each unit of a pair has the pair's level.
[[nodiscard]] std::vector<std::uint8_t> bidiLevels(std::u16string_view paragraph, bool rightToLeft);

} // namespace quillet::gfx
