/*
 * Matches text against a wildcard pattern by recursion, with no state outside the arguments.
 * matchFrom takes one pattern element at a time and, at a star, hands the rest to matchStar, which
 * tries the remaining pattern at later and later places through matchFrom again. NoMatch lets a
 * star try its next place; Abort ends the attempts of all the stars around it, since starting
 * later could not help.
 */
#include "spelling/Wildcard.h"

namespace quillet::spelling {
namespace {

/// Ranges compare as signed bytes, so codes from 0x80 sort below the ASCII ones.
signed char asSigned(char c) {
    return static_cast<signed char>(c);
}

/// Matches one character against the set that starts after the '[' at `p`; moves `p` past the ']'.
MatchResult matchSet(std::string_view pattern, std::size_t& p, char c) {
    bool negate = false;
    if (p < pattern.size() && (pattern[p] == '!' || pattern[p] == '^')) {
        negate = true;
        ++p;
    }
    // A set with no members, "[]" or "[!]", is malformed.
    if (p >= pattern.size() || pattern[p] == ']') return MatchResult::Abort;
    // Takes one character, escaped or not, and moves past it. Characters come back as 0 to 255,
    // which keeps -1 free for a pattern that has ended.
    const auto literal = [&]() -> int {
        if (p < pattern.size() && pattern[p] == '\\') ++p;
        if (p >= pattern.size()) return -1;
        return static_cast<unsigned char>(pattern[p++]);
    };
    const int low = literal();
    if (low < 0) return MatchResult::Abort;
    int high = low;
    if (p < pattern.size() && pattern[p] == '-') {
        ++p;
        high = literal();
        if (high < 0) return MatchResult::Abort;
    }
    auto a = asSigned(static_cast<char>(low));
    auto b = asSigned(static_cast<char>(high));
    // The ends may come in either order: "[z-a]" becomes 97 to 122, the same as "[a-z]".
    if (a > b) std::swap(a, b);
    const bool inside = asSigned(c) >= a && asSigned(c) <= b;
    // The rest of the set up to its ']' is passed over.
    while (p < pattern.size() && pattern[p] != ']') {
        // An escaped ']' does not close the set. A backslash at the very end carries p past the
        // size, which the check after the loop catches.
        if (pattern[p] == '\\') ++p;
        ++p;
    }
    if (p >= pattern.size()) return MatchResult::Abort;
    ++p;
    // For "[!a-c]" and 'd', inside is false and negate is true; they differ, so it matches.
    return inside != negate ? MatchResult::Match : MatchResult::NoMatch;
}

MatchResult matchFrom(std::string_view pattern, std::string_view text);

MatchResult matchStar(std::string_view pattern, std::string_view text) {
    std::size_t p = 0;
    std::size_t t = 0;
    while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) {
        if (pattern[p] == '?') {
            if (t >= text.size()) return MatchResult::Abort;
            ++t;
        }
        ++p;
    }
    if (p >= pattern.size()) return MatchResult::Match;
    char wanted = pattern[p];
    if (wanted == '\\' && p + 1 < pattern.size()) wanted = pattern[p + 1];
    for (; t < text.size(); ++t) {
        // Skips places where the next literal cannot match, without recursing. A set has no single
        // wanted character, so it is tried everywhere.
        if (pattern[p] != '[' && text[t] != wanted) continue;
        const MatchResult result = matchFrom(pattern.substr(p), text.substr(t));
        if (result != MatchResult::NoMatch) return result;
    }
    // For "*b*c" on "abbb", the inner star finds no 'c' after the first 'b', and its Abort spares
    // the outer star the other two.
    return MatchResult::Abort;
}

MatchResult matchFrom(std::string_view pattern, std::string_view text) {
    std::size_t p = 0;
    std::size_t t = 0;
    while (p < pattern.size()) {
        if (t >= text.size())
            return pattern[p] == '*' && p + 1 == pattern.size() ? MatchResult::Match : MatchResult::Abort;
        switch (pattern[p]) {
        case '*': return matchStar(pattern.substr(p), text.substr(t));
        case '?':
            ++p;
            ++t;
            break;
        case '[': {
            ++p;
            const MatchResult one = matchSet(pattern, p, text[t]);
            if (one != MatchResult::Match) return one;
            ++t;
            break;
        }
        case '\\':
            ++p;
            if (p >= pattern.size() || pattern[p] != text[t]) return MatchResult::NoMatch;
            ++p;
            ++t;
            break;
        default:
            if (pattern[p] != text[t]) return MatchResult::NoMatch;
            ++p;
            ++t;
        }
    }
    // Text left over is NoMatch, not Abort: "*ab" on "abab" fails at the first "ab" but matches at
    // the second.
    return t == text.size() ? MatchResult::Match : MatchResult::NoMatch;
}

} // namespace

MatchResult matchPattern(std::string_view pattern, std::string_view text) {
    return matchFrom(pattern, text);
}

} // namespace quillet::spelling
