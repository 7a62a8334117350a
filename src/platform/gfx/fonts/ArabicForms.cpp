#include "platform/gfx/fonts/ArabicForms.h"

#include <QChar>

#include <array>
#include <cstddef>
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

} // namespace quillet::gfx
