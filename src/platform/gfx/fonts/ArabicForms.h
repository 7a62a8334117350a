#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillet::gfx {

/// What `joinedForm` answers for an alef that the lam before it has taken into their ligature.
inline constexpr char32_t kJoinedIntoLigature = 0;

/// The form in which the Arabic letter `text[at]` shows, joined to its neighbours in the run as the script joins
/// them: a presentation form when the letter has one for its place, else the letter itself. A lam followed by an alef
/// becomes their ligature, and the alef `kJoinedIntoLigature`.
[[nodiscard]] char32_t joinedForm(std::u16string_view text, std::size_t at);

/// The letters that a presentation form of the Arabic script shows, as they are written: a lam-alef ligature gives
/// lam and alef, any other form its one letter. Every other character gives itself.
[[nodiscard]] std::u16string lettersOf(char16_t character);

} // namespace quillet::gfx
