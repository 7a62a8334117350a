#pragma once

#include <string_view>

namespace quillet::spelling {

enum class MatchResult { NoMatch = 0, Match = 1, Abort = 2 };

/// Matches a word against a pattern: `*` any run of characters, `?` any one, `[...]` one of a set or range (`!` or `^`
/// first negates it), `\` takes the next character literally; anything else matches itself, case and all. A
/// malformed set, or a text that ends before the pattern does, aborts.
[[nodiscard]] MatchResult matchPattern(std::string_view pattern, std::string_view text);

/// The characters that make a pattern more than a literal.
inline constexpr std::string_view kPatternCharacters = "[]*?!^-\\";

} // namespace quillet::spelling
