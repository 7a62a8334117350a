/*
 * Ranks spelling suggestions, picks the one to propose and tells whether a word opens its
 * sentence. The functions share no state. proposedChange takes the front of the list it is given,
 * so the order made by closestFirst decides the proposal when that list is passed on, and its last
 * argument is the kind of answer startsSentence gives.
 */
#include "spelling/ChangeTo.h"

#include <algorithm>
#include <cwctype>
#include <string>

namespace quillet::spelling {
namespace {

bool isCapital(char16_t unit) {
    // The answer for letters outside ASCII depends on the current C locale.
    return std::iswupper(static_cast<wint_t>(unit)) != 0;
}

bool isLowerCase(char16_t unit) {
    return std::iswlower(static_cast<wint_t>(unit)) != 0;
}

// Two words give the same string when they hold the same letters equally often: "metre" and
// "Meter" both become "eemrt".
std::u16string sortedLetters(MString word) {
    word.toLower();
    std::u16string letters{word.begin(), word.end()};
    std::ranges::sort(letters);
    return letters;
}

/// A capital followed by small letters: "Anders", not "NATO" or "iPad".
bool startsAsName(std::u16string_view word) {
    // The length test keeps "I" and "A" from counting as names.
    return word.length() > 1 && isCapital(word[0]) && std::ranges::any_of(word, isLowerCase) &&
           std::ranges::none_of(word.substr(1), isCapital);
}

/// As typed, or behind an elided particle: "Anders", "d'Arc", "O’Brien".
bool readsAsName(const MString& word) {
    const std::u16string_view letters = word.view();
    const std::size_t elision = letters.find_last_of(u"'\u2019");
    // "O’Brien" fails as a whole because of its second capital, but "Brien" after the last
    // apostrophe passes.
    return startsAsName(letters) || (elision != std::u16string_view::npos && startsAsName(letters.substr(elision + 1)));
}

} // namespace

std::vector<MString> closestFirst(const MString& word, std::vector<MString> suggestions) {
    const std::u16string letters = sortedLetters(word);
    // The stable form keeps the given order within both groups.
    std::ranges::stable_partition(suggestions,
                                  [&](const MString& suggestion) { return sortedLetters(suggestion) == letters; });
    return suggestions;
}

MString proposedChange(const MString& word, const std::vector<MString>& suggestions, bool startsSentence) {
    if (suggestions.empty() || (readsAsName(word) && !startsSentence)) return word;
    return suggestions.front();
}

bool startsSentence(const MString& text, int offset) {
    constexpr std::u16string_view kBefore = u" \t\r\n\u00A0\"'(\u201C\u2018[\u00BF\u00A1";
    constexpr std::u16string_view kSentenceEnds = u".?!";
    // Starting from min lets an offset past the end count as the end; offset 0 skips the loop and
    // is a sentence start.
    for (int at = std::min(offset, text.length()) - 1; at >= 0; --at) {
        const char16_t unit = text[at];
        // Tested before the blanks, since '\r' is in both sets and has to end the search. In "Yes.
        // (metre" at offset 6, the bracket and the blank are passed over and the full stop answers
        // true.
        if (kSentenceEnds.find(unit) != std::u16string_view::npos || unit == u'\r') return true;
        if (kBefore.find(unit) == std::u16string_view::npos) return false;
    }
    return true;
}

} // namespace quillet::spelling
