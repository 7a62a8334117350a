#pragma once

#include "util/MString.h"

#include <functional>

namespace quillet {

/// The characters of `text` that a report names, each once, in the order they first appear, with nothing between
/// them. A character is what a reader takes as one (a letter with the marks on it, an emoji with its joiners, a
/// flag), and it is named whole when `lacking` holds for any code point of it, so a mark is named with its letter.
[[nodiscard]] MString charactersLacking(const MString& text, const std::function<bool(char32_t)>& lacking);

} // namespace quillet
