/*
 * Checks that dates convert to day numbers and back, and clock times between their 12-hour and
 * 24-hour forms.
 */
#include "util/Dates.h"

#include "util/Format.h"

#include <gtest/gtest.h>

#include <chrono>

namespace quillet {
namespace {

TEST(DatesTest, EveryDayFrom1980To2079HasTheNextNumberAndItsOwnText) {
    using namespace std::chrono;
    DayNumber expected = dateTextToDays("01/01/80");
    // Two-digit years from 80 to 99 mean 19xx and those from 00 to 79 mean 20xx. The loop covers
    // exactly these hundred years, so each text stands for one day and must convert both ways.
    for (sys_days day = 1980y / 1 / 1; day < sys_days(2080y / 1 / 1); ++day, ++expected) {
        const year_month_day date(day);
        const MString text =
            formatText("%02d/%02d/%02d", unsigned(date.month()), unsigned(date.day()), int(date.year()) % 100);
        ASSERT_EQ(dateTextToDays(text), expected) << text;
        ASSERT_EQ(daysToDateText(expected), text);
    }
}

TEST(DatesTest, ReadsLongFormsAndRefusesOtherLongTexts) {
    // The last form is what asctime writes, newline included; its time of day does not affect the
    // day number.
    for (const MString text : {"01/01/04", "1/1/2004", "01/01/2004", "Thu Jan  1 10:00:00 2004\n"})
        EXPECT_EQ(dateTextToDays(text), 732024u) << text;
    EXPECT_EQ(dateTextToDays("not a date at all"), 0u);
}

TEST(DatesTest, ConvertsBetweenTheClocks) {
    // Each pair must hold in both directions. 12:15 in the morning is 00:15, and "0905", without a
    // colon, passes unchanged.
    const std::pair<ClockTime, MString> cases[] = {
        {{"12:15", false}, "00:15"}, {{"12:15", true}, "12:15"}, {{"01:30", true}, "13:30"}, {{"0905", false}, "0905"}};
    for (const auto& [clock, plain] : cases) {
        EXPECT_EQ(to24HourText(clock), plain);
        EXPECT_EQ(to12HourText(plain), clock);
    }
    // Checked one way only, since the hour gains a zero that the way back would keep.
    EXPECT_EQ(to24HourText({"1:30", true}), "13:30");
    EXPECT_EQ(to24HourText({"130"}), "##:##");
    EXPECT_EQ(timeTextToNumber("09:05:30", true), 90530);
}

} // namespace
} // namespace quillet
