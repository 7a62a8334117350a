#pragma once

#include <cstdint>
#include <string>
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

/// The text in Unicode's composed form (NFC): a letter followed by a mark that has a composed character with it
/// becomes that character ("n" and U+0303 become "ñ"); every other character stays. Text that cannot be normalised
/// for want of memory comes back as it is.
[[nodiscard]] std::u16string composedText(std::u16string_view text);

/// What a reader takes as one character each, in order: the extended grapheme clusters of the text, such as a letter
/// with the marks on it, an emoji with its joiners and modifiers, or the two regional indicators of a flag. Each is a
/// view into `text`; a text that cannot be split for want of memory is split into code points.
[[nodiscard]] std::vector<std::u16string_view> graphemeClusters(std::u16string_view text);

} // namespace quillet::gfx
