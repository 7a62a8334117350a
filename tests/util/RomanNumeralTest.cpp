/*
 * Compares romanNumeral with fixed numerals: 94 is built as XC and IV, 4000 simply takes a fourth
 * M, and zero or a negative number gives an empty string.
 */
#include "util/RomanNumeral.h"

#include <gtest/gtest.h>

#include <utility>

namespace quillet {
namespace {

TEST(RomanNumeralTest, CountsUpWithTheSubtractiveForms) {
    const std::pair<int, const char*> cases[] = {
        {1, "I"},     {4, "IV"},   {9, "IX"},         {14, "XIV"},         {40, "XL"},     {90, "XC"}, {94, "XCIV"},
        {99, "XCIX"}, {400, "CD"}, {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"}, {4000, "MMMM"}, {0, ""},    {-7, ""},
    };
    for (const auto& [number, numeral] : cases) EXPECT_EQ(romanNumeral(number), MString{numeral}) << number;
}

} // namespace
} // namespace quillet
