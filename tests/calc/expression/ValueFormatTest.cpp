/*
 * Compares the complete text the formatter gives for a value, covering rounding, notation, digit
 * grouping, signs and padding. formatCalcValue obeys a format, formatCalcValueDefault chooses the
 * digits from the value alone, and printFixed writes plain digits with neither grouping nor a
 * switch of notation. Several tables place values on both sides of a limit where the digits kept
 * or the notation change, so moving such a limit shows up here.
 */
#include "calc/expression/ValueFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace quillet {
namespace {

TEST(ValueFormatTest, ShowsAValueAsItsFormatAsks) {
    using enum CalcFormat::Notation;
    // The first character groups digits and the second is the decimal mark. As the last case
    // shows, this format groups the decimals as well.
    const NumberSeparators european = NumberSeparators::fromFormat(u".,01");
    // The sign is settled after rounding: -0.001 at two decimals is zero and gets no parentheses.
    // Width counts what is seen, not markup: a raised minus and 2 take two of five places, leaving
    // two blanks before and one after. A power of ten of zero is not written, so 1.5 to three
    // digits is just 1.50.
    const struct {
        double value;
        CalcFormat format;
        const char16_t* text;
    } cases[] = {
        {1234.5678, {}, u"1234.5678"},
        {-1234567, {}, u"-1,234,567"},
        {1.0 / 3, {}, u"0.333333333"},
        {200000000.0 / 3, {}, u"66,666,666.7"},
        {100, {}, u"100"},
        {-123456789, {}, u"-123,456,789"},
        {1e15, {.notation = Fixed}, u"1,000,000,000,000,000"},
        {1e16 + 2, {.notation = Fixed}, u"10,000,000,000,000,002"},
        {1e10, {}, u"1e+10"},
        {2.5, {.decimals = 2}, u"2.50"},
        {-0.0, {}, u"0"},
        {-0.001, {.parentheses = true, .decimals = 2}, u"0.00"},
        {123456, {.significantDigits = 3, .notation = TimesTen}, u"1.23 × 10\\r5\\l"},
        {-0.000015, {.decimals = 1, .notation = TimesTen}, u"-1.5 × 10\\r-5\\l"},
        {1.5, {.significantDigits = 3, .notation = TimesTen}, u"1.50"},
        {-5, {.currency = true, .parentheses = true}, u"($5)"},
        {5, {.currency = true, .plusSign = true}, u"$+5"},
        {-2, {.centre = true, .raisedSign = true, .width = 5}, u"  \\r-\\l2 "},
        {1234.25, {.separators = european}, u"1.234,25"},
        {0.1234567, {.separators = european}, u"0,123.456.7"},
    };
    for (const auto& [value, format, text] : cases) EXPECT_EQ(formatCalcValue(value, format), text);
}

TEST(ValueFormatTest, RoundsHalvesUpAsKeysAreRounded) {
    using enum CalcFormat::Notation;
    // Halves go toward plus infinity, so 2.5 gives 3 but -2.5 gives -2. The decimal digits decide,
    // not the binary value: 2.675 is stored slightly below the half and still gives 2.68. Rounding
    // happens once; taking 1234567.1249999998 to .125 first would wrongly end in .13.
    const struct {
        double value;
        CalcFormat format;
        const char16_t* text;
    } cases[] = {
        {1234567.125, {.decimals = 2}, u"1,234,567.13"},
        {0.125, {.decimals = 2}, u"0.13"},
        {2.675, {.decimals = 2}, u"2.68"},
        {2.5, {.decimals = 0}, u"3"},
        {-2.5, {.decimals = 0}, u"-2"},
        {-0.4, {.decimals = 0}, u"0"},
        {10000000005, {.decimals = 9, .notation = Exponent}, u"1.000000001e+10"},
        {1250, {.significantDigits = 2, .notation = TimesTen}, u"1.3 × 10\\r3\\l"},
        {1234567.1249999998, {}, u"1,234,567.12"},
    };
    for (const auto& [value, format, text] : cases) EXPECT_EQ(formatCalcValue(value, format), text) << value;
}

// A drawn 6,148,705,792.37 that showed as 6.15e+09 would be another number to the student than the one keyed.
TEST(ValueFormatTest, AskedDecimalsOfAValueTooLargeForTheFixedNotationShowWhatItHoldsAtThemUpToFifteenDigits) {
    using enum CalcFormat::Notation;
    const struct {
        // Exact numbers are used here, since the fractions are the point. In the automatic
        // notation the two decimals count from the value's own decimal point: 6148705792.37 has
        // twelve digits, so all of them are kept. When the exponent notation is asked for
        // outright, the decimals count behind the first digit, and the same value shows as
        // 6.15e+09.
        Number value;
        CalcFormat format;
        const char16_t* text;
    } cases[] = {
        {Number::fraction(614870579237, 100), {.decimals = 2}, u"6.14870579237e+09"},
        {Number::fraction(-614870579237, 100), {.decimals = 2}, u"-6.14870579237e+09"},
        {Number{6148705790}, {.decimals = 2}, u"6.14870579e+09"},
        {Number{7} * Number{10}.power(25).value(), {.decimals = 2}, u"7.00e+25"},
        {Number::fraction(99999999999999, 10), {.decimals = 0}, u"1e+13"},
        // Past fifteen digits the asked places stand behind the first digit.
        {Number{10}.power(25).value() / 7, {.decimals = 2}, u"1.43e+24"},
        {Number::fraction(614870579237, 100), {.decimals = 2, .notation = Exponent}, u"6.15e+09"},
        {Number::fraction(7, 1000) / Number{10}.power(27).value(), {.decimals = 3}, u"7.000e-30"},
    };
    for (const auto& [value, format, text] : cases) EXPECT_EQ(formatCalcValue(value, format), text);
}

TEST(ValueFormatTest, AutomaticDecimalsShowTheDigitsThatTheValueNeedsUpToFifteen) {
    // A decimal of up to fifteen digits is shown whole: 123456.789012345 has exactly fifteen, and
    // one digit more cuts it to nine. The sum 0.1 + 0.2 is not exactly 0.3 in binary, and the cut
    // hides the remainder.
    const std::pair<double, const char16_t*> cases[] = {
        {987654321 - 0.3, u"987,654,320.7"},
        {987654321 + 0.3, u"987,654,321.3"},
        {99999999.5, u"99,999,999.5"},
        {-99999998.5, u"-99,999,998.5"},
        {-12345.6789, u"-12,345.6789"},
        {9876543217, u"9.876543217e+09"},
        {123456.789012345, u"123,456.789012345"},
        {0.000000001234, u"0.000000001234"},
        {4e-10, u"4e-10"},
        // Not decimals of fifteen digits: nine significant ones are kept.
        {1.0 / 3, u"0.333333333"},
        {0.1 + 0.2, u"0.3"},
        {123456.7890123456, u"123,456.789"},
        {1234567890123456789.0, u"1.23456789e+18"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(formatCalcValueDefault(value), text) << value;
}

TEST(ValueFormatTest, AValueWhoseFixedTextWouldNotFitTakesTheExponentNotation) {
    const CalcFormat fixed{.notation = CalcFormat::Notation::Fixed};
    EXPECT_EQ(formatCalcValue(1e-300, fixed), u"1e-300");
    // This text has 252 characters and still fits, while 1e-300 would need 302.
    const std::u16string fits = u"0." + std::u16string(249, u'0') + u"1";
    EXPECT_EQ(formatCalcValue(1e-250, fixed), fits.c_str());
    EXPECT_EQ(formatCalcValue(-1e300, fixed), u"-1e+300");
}

TEST(ValueFormatTest, PrintsEveryDigitOfTheLargestValueAndAnyNumberOfPlaces) {
    const std::u16string largest = printFixed(-std::numeric_limits<double>::max(), 3);
    // One minus sign, 309 digits before the point, then the point and three zeros.
    EXPECT_EQ(largest.size(), 1 + 309 + 4);
    EXPECT_TRUE(largest.starts_with(u"-17976931348623157") && largest.ends_with(u".000"));
    EXPECT_EQ(printFixed(1.5, 20), u"1.50000000000000000000");
}

} // namespace
} // namespace quillet
