#include "calc/expression/ValueFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace quillet {
namespace {

TEST(ValueFormatTest, ShowsAValueAsItsFormatAsks) {
    using enum CalcFormat::Notation;
    const NumberSeparators european = NumberSeparators::fromFormat(u".,01");
    const struct {
        double value;
        CalcFormat format;
        const char16_t* text;
    } cases[] = {
        {1234.5678, {}, u"1234.5678"},
        {-1234567, {}, u"-1,234,567"},
        {1.0 / 3, {}, u"0.33333333"},
        {99999999.5, {}, u"100,000,000"},
        {-99999998.5, {}, u"-99,999,998"},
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

TEST(ValueFormatTest, PrintsEveryDigitOfTheLargestValueAndAnyNumberOfPlaces) {
    const std::u16string largest = printFixed(-std::numeric_limits<double>::max(), 3);
    EXPECT_EQ(largest.size(), 1 + 309 + 4);
    EXPECT_TRUE(largest.starts_with(u"-17976931348623157") && largest.ends_with(u".000"));
    EXPECT_EQ(printFixed(1.5, 20), u"1.50000000000000000000");
}

} // namespace
} // namespace quillet
