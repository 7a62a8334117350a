#include "platform/gfx/fonts/ArabicForms.h"

#include <QChar>

#include <unicode/unorm2.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace quillet::gfx {
namespace {

constexpr char16_t kFirstLetter = 0x0621;
constexpr char16_t kLastLetter = 0x064A;

/// The isolated presentation form of each letter from hamza to yeh; the final, initial and medial forms follow it
/// in that order, for a letter that joins on both sides, and only the final for one that joins to the letter before.
/// 0 where the codes hold no letter.
constexpr std::array<char16_t, kLastLetter - kFirstLetter + 1> kIsolatedForms = {
    0xFE80, 0xFE81, 0xFE83, 0xFE85, 0xFE87, 0xFE89, 0xFE8D, 0xFE8F, 0xFE93, 0xFE95, 0xFE99, 0xFE9D, 0xFEA1, 0xFEA5,
    0xFEA9, 0xFEAB, 0xFEAD, 0xFEAF, 0xFEB1, 0xFEB5, 0xFEB9, 0xFEBD, 0xFEC1, 0xFEC5, 0xFEC9, 0xFECD, 0,      0,
    0,      0,      0,      0,      0xFED1, 0xFED5, 0xFED9, 0xFEDD, 0xFEE1, 0xFEE5, 0xFEE9, 0xFEED, 0xFEEF, 0xFEF1};

constexpr char16_t kLam = 0x0644;

/// The isolated lam-alef ligature for each alef that lam takes; its final form follows it.
char16_t lamAlefLigature(char16_t alef) {
    switch (alef) {
    case 0x0622: return 0xFEF5;
    case 0x0623: return 0xFEF7;
    case 0x0625: return 0xFEF9;
    case 0x0627: return 0xFEFB;
    default: return 0;
    }
}

enum Form : char16_t { Isolated = 0, Final = 1, Initial = 2, Medial = 3 };

constexpr char16_t kAlefMaksura = 0x0649;

/// The two blocks of presentation forms; the last code of the second is the byte order mark.
constexpr char16_t kFirstFormsA = 0xFB50;
constexpr char16_t kLastFormsA = 0xFDFF;
constexpr char16_t kFirstFormsB = 0xFE70;
constexpr char16_t kLastFormsB = 0xFEFE;
/// More units than the longest compatibility decomposition of one character, a phrase of 18.
constexpr std::size_t kMostLetters = 32;

/// How a character joins. Alef maksura joins on both sides, but its presentation forms join only to the letter before.
QChar::JoiningType joiningOf(char16_t character) {
    return character == kAlefMaksura ? QChar::Joining_Right : QChar::joiningType(character);
}

/// How the nearest character before (`step` -1) or after (1) `text[at]` joins, passing over the marks on letters.
QChar::JoiningType neighbourJoining(std::u16string_view text, std::size_t at, std::ptrdiff_t step) {
    for (auto i = static_cast<std::ptrdiff_t>(at) + step; i >= 0 && i < std::ssize(text); i += step) {
        const QChar::JoiningType joining = joiningOf(text[static_cast<std::size_t>(i)]);
        if (joining != QChar::Joining_Transparent) return joining;
    }
    return QChar::Joining_None;
}

bool isPresentationForm(char16_t character) {
    return (character >= kFirstFormsA && character <= kLastFormsA) ||
           (character >= kFirstFormsB && character <= kLastFormsB);
}

} // namespace

char32_t joinedForm(std::u16string_view text, std::size_t at) {
    const char16_t letter = text[at];
    if (letter < kFirstLetter || letter > kLastLetter || kIsolatedForms[letter - kFirstLetter] == 0) return letter;
    if (at > 0 && text[at - 1] == kLam && lamAlefLigature(letter) != 0) return kJoinedIntoLigature;
    const QChar::JoiningType own = joiningOf(letter);
    const QChar::JoiningType before = neighbourJoining(text, at, -1);
    const QChar::JoiningType after = neighbourJoining(text, at, 1);
    const bool joinsBefore = (own == QChar::Joining_Dual || own == QChar::Joining_Right) &&
                             (before == QChar::Joining_Dual || before == QChar::Joining_Causing);
    if (letter == kLam && at + 1 < text.size() && lamAlefLigature(text[at + 1]) != 0)
        return static_cast<char32_t>(lamAlefLigature(text[at + 1]) + (joinsBefore ? Final : Isolated));
    const bool joinsAfter =
        own == QChar::Joining_Dual &&
        (after == QChar::Joining_Dual || after == QChar::Joining_Right || after == QChar::Joining_Causing);
    const Form form = joinsBefore && joinsAfter ? Medial : joinsBefore ? Final : joinsAfter ? Initial : Isolated;
    return static_cast<char32_t>(kIsolatedForms[letter - kFirstLetter] + form);
}

std::u16string lettersOf(char16_t character) {
    if (!isPresentationForm(character)) return {character};
    // Each presentation form is a compatibility variant of its letters; NFKC gives them, composed as typed.
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* const compatibility = unorm2_getNFKCInstance(&status);
    std::array<char16_t, kMostLetters> letters{};
    const std::int32_t length = U_SUCCESS(status) ? unorm2_normalize(compatibility, &character, 1, letters.data(),
                                                                     static_cast<std::int32_t>(letters.size()), &status)
                                                  : 0;
    if (U_FAILURE(status) || length <= 0) return {character};
    return {letters.data(), static_cast<std::size_t>(length)};
}

} // namespace quillet::gfx
