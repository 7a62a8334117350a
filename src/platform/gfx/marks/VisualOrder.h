#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace quillet::gfx {

/// Whether any character of `text` is written right to left. A run without one shows in the order it is stored.
[[nodiscard]] bool hasRightToLeft(std::u16string_view text);

/// The order, from left to right, in which the characters of a run are shown: words of Hebrew or Arabic read from
/// right to left, numbers within them from left to right, and each combining mark follows the character it sits on,
/// as a font expects to place it. The run stands in a line that reads left to right, or with `rightToLeft` within text
/// read right to left, where it reads from the right as a whole, blanks and brackets too.
///
/// One character where it shows.
struct ShownCharacter {
    std::size_t index; ///< in the run
    bool mirrored;     ///< a bracket or other paired sign that faces the other way in right-to-left text
};

/// `order` receives each index of `characters` once.
void visualOrder(std::span<const char32_t> characters, std::vector<ShownCharacter>& order, bool rightToLeft = false);

} // namespace quillet::gfx
