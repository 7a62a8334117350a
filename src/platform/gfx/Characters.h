#pragma once

/// What the shaping of text needs to know of a character, beyond the glyph that shows it.
namespace quillet::gfx {

/// Whether the character belongs to a script written from right to left, such as Hebrew or Arabic.
[[nodiscard]] bool isRightToLeftCharacter(char32_t character);

/// Whether the character is a mark, such as an accent or a vowel sign, that sits on the character before it and takes
/// no room of its own.
[[nodiscard]] bool isCombiningMark(char32_t character);

} // namespace quillet::gfx
