#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet::spelling {

/// The spelling engine's view of the Mac OS Roman characters: the order in which lexicons are sorted, its own upper and
/// lower case, which codes are letters, and the chain of letters that suggestions try. Every context and every lexicon
/// builds the same table; nothing is read from a file.
class CharTable {
public:
    CharTable();

    /// -1, 0 or 1. Equal leading bytes are passed over; the first difference is decided by rank, and the end of a word
    /// ranks below every character, so a word sorts before the longer words it begins.
    [[nodiscard]] int compare(std::string_view a, std::string_view b) const;
    [[nodiscard]] int compareChars(unsigned char a, unsigned char b) const;
    [[nodiscard]] std::uint16_t rank(unsigned char c) const { return rank_[c]; }

    [[nodiscard]] bool isLower(unsigned char c) const { return letterClass_[c] == kLower; }
    [[nodiscard]] bool isUpper(unsigned char c) const { return letterClass_[c] == kUpper; }
    [[nodiscard]] unsigned char toLower(unsigned char c) const { return lower_[c]; }
    [[nodiscard]] unsigned char toUpper(unsigned char c) const { return upper_[c]; }
    /// The character after `c` in the collation order, 0 after the em dash and for codes outside the order.
    [[nodiscard]] unsigned char nextLetter(unsigned char c) const { return next_[c]; }

    void lowerWord(std::string& word) const;
    void upperWord(std::string& word) const;

    /// The engine's own table; every table is the same.
    static const CharTable& shared();

private:
    static constexpr std::uint8_t kUpper = 1;
    static constexpr std::uint8_t kLower = 2;

    std::array<std::uint16_t, 256> rank_{};
    std::array<unsigned char, 256> upper_{};
    std::array<unsigned char, 256> lower_{};
    std::array<std::uint8_t, 256> letterClass_{};
    std::array<unsigned char, 256> next_{};
};

/// The first and the last letter of the chain that the lexicon's suggestion loops walk.
inline constexpr unsigned char kFirstChainLetter = '\'';
inline constexpr unsigned char kEmDash = 0xD1;
/// The typographic apostrophe.
inline constexpr unsigned char kRightQuote = 0xD5;

/// Every character is 0 to 9; true for the empty word.
[[nodiscard]] bool allDigits(std::string_view word);

} // namespace quillet::spelling
