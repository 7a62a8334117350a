#include "util/RomanNumeral.h"

#include <utility>

namespace quillet {
namespace {

constexpr std::pair<std::int32_t, const char*> kNumerals[] = {
    {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
    {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"},
};

} // namespace

MString romanNumeral(std::int32_t number) {
    MString numeral;
    for (const auto& [value, symbol] : kNumerals)
        for (; number >= value; number -= value) numeral += symbol;
    return numeral;
}

} // namespace quillet
