/*
 * Fills fixed-width record fields from UTF-8 text and changes the case of field text and names.
 * Field upper-casing works on single bytes and touches only a to z, while name capitalisation goes
 * through UTF-16 so that it can handle letters of other scripts.
 */
#include "delivery/records/Fields.h"

#include "platform/os/Unicode.h"

#include <algorithm>

namespace quillet {
namespace {

bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}

char toUpper(char c) {
    return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char16_t kCapitalSigma = u'\u03A3';
constexpr char16_t kFinalSigma = u'\u03C2';

/// A letter of any script that has a capital: a, é, ř, ω.
bool isSmallLetter(char16_t unit) {
    return toUpperCase(unit) != unit;
}

/// A capital Σ lowered at the end of a word is the final ς: ΝΙΚΟΣ is Νικος.
char16_t lowered(std::u16string_view text, std::size_t at) {
    const bool endsWord = at + 1 == text.size() || !isLetter(text[at + 1]);
    return text[at] == kCapitalSigma && endsWord ? kFinalSigma : toLowerCase(text[at]);
}

} // namespace

std::size_t kv_copy_field(std::span<char> field, std::string_view text) {
    // Clears the whole field first, so a shorter text leaves nothing of the old one behind it.
    std::fill(field.begin(), field.end(), '\0');
    const std::string stored = storedFieldForm(text, field.size());
    std::ranges::copy(stored, field.begin());
    // Counts the characters of the whole text, not those stored, so a result above the field's
    // width tells the caller that the text was cut.
    return characterCount(text);
}

std::size_t kv_upper(std::span<char> text) {
    std::size_t i = 0;
    for (; i < text.size() && text[i] != '\0'; ++i) text[i] = toUpper(text[i]);
    return i;
}

std::string kv_upper(std::string text) {
    std::ranges::transform(text, text.begin(), toUpper);
    return text;
}

void kv_capitalise_name(std::string& name) {
    std::u16string letters = fromUtf8(name);
    if (letters.empty()) return;
    const bool anyLower = std::ranges::any_of(letters, isSmallLetter);
    // Names that start with a capital are left alone if they have one character or contain a small
    // letter. SMITH goes on and becomes Smith, McKay returns here, but mcKay goes on and becomes
    // Mckay.
    if (!isSmallLetter(letters.front()) && (characterCount(name) < 2 || anyLower)) return;
    const std::u16string typed = letters;
    letters.front() = toUpperCase(letters.front());
    for (std::size_t at = 1; at < letters.size(); ++at) letters[at] = lowered(typed, at);
    name = toUtf8(letters);
}

} // namespace quillet
