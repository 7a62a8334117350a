/*
 * Builds the tables by which the spelling engine sorts, changes case and steps from letter to
 * letter, and answers comparisons from them. The constructor derives them all from kOrder, the
 * case pairs and the two code tests, and no method changes them afterwards. Lexicons are sorted by
 * these ranks, so a change to kOrder no longer agrees with lexicons that are already sorted.
 */
#include "spelling/CharTable.h"

#include <algorithm>

namespace quillet::spelling {
namespace {

/// The collation order. The apostrophe stands both first and fourth, so its rank is 4 and no character has rank 1.
constexpr unsigned char kOrder[] = {
    '\'', '-',  0xD5, '\'', '0',  '1',  '2',  '3',  '4',  '5',  '6',  '7',  '8',  '9',  'A',  'a',  0x87, 0xCB, 0x88,
    0x89, 0x80, 0x8A, 0xCC, 0x8B, 0x81, 0x8C, 0xAE, 0xBE, 'B',  'b',  'C',  'c',  0x82, 0x8D, 'D',  'd',  'E',  'e',
    0x83, 0x8E, 0x8F, 0x90, 0x91, 'F',  'f',  'G',  'g',  'H',  'h',  'I',  'i',  0x92, 0x93, 0x94, 0x95, 'J',  'j',
    'K',  'k',  'L',  'l',  'M',  'm',  'N',  'n',  0x84, 0x96, 'O',  'o',  0x97, 0x98, 0x99, 0x85, 0x9A, 0xCD, 0x9B,
    0xAF, 0xBF, 0xCE, 0xCF, 'P',  'p',  'Q',  'q',  'R',  'r',  'S',  's',  'T',  't',  'U',  'u',  0x9C, 0x9D, 0x9E,
    0x86, 0x9F, 'V',  'v',  'W',  'w',  'X',  'x',  'Y',  'y',  0xD8, 0xD9, 'Z',  'z',  '_',  0xAB, 0xD0, 0xD1,
};
// Ranks follow from the positions, so an entry lost or added by mistake would shift those after
// it.
static_assert(sizeof kOrder == 113);

struct CasePair {
    unsigned char lower, upper;
};
// Some codes that isLowerCode accepts, such as 0x87, have no pair here; toUpper returns them
// unchanged.
constexpr CasePair kAccentedPairs[] = {
    {0x8A, 0x80}, {0x8C, 0x81}, {0x8D, 0x82}, {0x8E, 0x83}, {0x96, 0x84}, {0x9A, 0x85}, {0x9F, 0x86},
    {0x88, 0xCB}, {0x8B, 0xCC}, {0x9B, 0xCD}, {0xCF, 0xCE}, {0xBF, 0xAF}, {0xBE, 0xAE},
};

bool isUpperCode(unsigned c) {
    return (c >= 'A' && c <= 'Z') || (c >= 0x80 && c <= 0x86) || (c >= 0xCB && c <= 0xCE) || c == 0xAE || c == 0xAF;
}

bool isLowerCode(unsigned c) {
    return (c >= 'a' && c <= 'z') || (c >= 0x87 && c <= 0x9F) || c == 0xA6 || c == 0xBE || c == 0xBF || c == 0xCF ||
           c == 0xDB;
}

} // namespace

CharTable::CharTable() {
    // The later of two places wins, which is how the apostrophe gets 4.
    for (std::size_t i = 0; i < sizeof kOrder; ++i) rank_[kOrder[i]] = static_cast<std::uint16_t>(i + 1);
    std::uint16_t nextRank = sizeof kOrder + 1;
    // Characters outside the order follow it by code, from rank 114. The 143 of them end at 256,
    // which is why a rank needs more than a byte. Code 0 is left out and keeps rank 0, below every
    // character.
    for (unsigned c = 1; c < 256; ++c) {
        if (std::ranges::find(kOrder, static_cast<unsigned char>(c)) == std::end(kOrder)) rank_[c] = nextRank++;
    }
    for (unsigned c = 0; c < 256; ++c) {
        // Every code first maps to itself; the loops below then overwrite the letters that have a
        // partner, so this has to run before them.
        upper_[c] = lower_[c] = static_cast<unsigned char>(c);
        letterClass_[c] = isUpperCode(c) ? kUpper : isLowerCode(c) ? kLower : 0;
    }
    for (unsigned c = 'a'; c <= 'z'; ++c) {
        upper_[c] = static_cast<unsigned char>(c - 'a' + 'A');
        lower_[c - 'a' + 'A'] = static_cast<unsigned char>(c);
    }
    for (const auto [small, capital] : kAccentedPairs) {
        upper_[small] = capital;
        lower_[capital] = small;
    }
    // Each character leads to the one after its last place in the order.
    for (std::size_t i = 0; i + 1 < sizeof kOrder; ++i) next_[kOrder[i]] = kOrder[i + 1];
    // Ends the chain. The apostrophe's link to '-' was overwritten by the one to '0' from its
    // second place, so a walk that starts at the apostrophe goes straight to the digits.
    next_[kOrder[sizeof kOrder - 1]] = 0;
}

int CharTable::compare(std::string_view a, std::string_view b) const {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const auto at = [](std::string_view word, std::size_t index) {
        // The cast keeps codes from 0x80 up from turning into negative numbers. Past the end the
        // answer is 0, so "car" against "cart" compares 0 with 't' and gives -1, and equal words
        // compare 0 with 0.
        return index < word.size() ? static_cast<unsigned char>(word[index]) : 0;
    };
    return compareChars(at(a, i), at(b, i));
}

int CharTable::compareChars(unsigned char a, unsigned char b) const {
    return rank_[a] < rank_[b] ? -1 : rank_[a] > rank_[b] ? 1 : 0;
}

void CharTable::lowerWord(std::string& word) const {
    for (char& c : word) c = static_cast<char>(lower_[static_cast<unsigned char>(c)]);
}

void CharTable::upperWord(std::string& word) const {
    for (char& c : word) c = static_cast<char>(upper_[static_cast<unsigned char>(c)]);
}

const CharTable& CharTable::shared() {
    // Built on the first call; the language makes that initialization happen once even when
    // threads race to it.
    static const CharTable table;
    return table;
}

bool allDigits(std::string_view word) {
    return std::ranges::all_of(word, [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace quillet::spelling
