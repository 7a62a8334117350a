/*
 * Converts between date and time texts, day numbers and the two clock forms, and checks a typed
 * range with the same conversions. Dates are compared as day numbers and times as plain numbers
 * such as 1330, since the texts themselves do not sort by time. `dateTextToDays` falls back on
 * `ctimeToDateText` for long texts, and `validateDateTimeRange` turns 12-hour times into 24-hour
 * ones before it compares them. Nothing is kept between calls.
 */
#include "util/Dates.h"

#include "platform/os/Clock.h"
#include "util/Errors.h"
#include "util/Format.h"
#include "util/Utf16.h"

#include <algorithm>
#include <array>
#include <optional>

namespace quillet {
namespace {

constexpr int kShortDateLength = 8;
constexpr int kCenturyTurn = 80;
constexpr const char* kTimeMask = "##:##";
constexpr std::array kMonthNames = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

/// The numbers that start the text and follow its first two separators; 0 for those that are missing.
std::array<int, 3> leadingNumbers(MString text, char16_t separator) {
    std::array<int, 3> numbers{};
    for (int& number : numbers) {
        // The limits keep negative numbers out and the arithmetic of `dayNumber` within an `int`.
        number = std::clamp(utf16ToLong(text).value, 0, 9999);
        const int next = text.find(separator);
        text = next < 0 ? MString() : text.substring(next + 1);
    }
    return numbers;
}

// The year starts in March here, which puts the leap day at its end.
DayNumber dayNumber(int month, int day, int year) {
    const int a = month > 2 ? year : year - 1;
    const int b = month > 2 ? month + 1 : month + 13;
    // 1461 days make four years, and 153 days make five months from March on. 02/29/2000 has a =
    // 1999 and b = 15, so 730134 + 459 + 29 = 730622; 03/01/2000 has a = 2000 and b = 4, so 730500
    // + 122 + 1 = 730623, the next day.
    return static_cast<DayNumber>(1461 * a / 4 + 153 * b / 5 + day);
}

bool isMonthAndDay(int month, int day) {
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

MString dateText(std::int64_t month, std::int64_t day, std::int64_t year) {
    return formatText("%02d/%02d/%02d", month, day, year % 100);
}

struct HoursAndRest {
    int hours;
    MString rest;
};

std::optional<HoursAndRest> splitTime(const MString& time) {
    if (time.length() != 4 && time.length() != 5) return std::nullopt;
    // Without a colon the last two characters are the minutes: `0905` splits into 9 and `05`,
    // `09:05` into 9 and `:05`. The rest keeps its colon, so the converted text has the form of
    // the one given.
    const int cut = time.containsChar(u':') ? time.find(u':') : time.length() - 2;
    return HoursAndRest{utf16ToLong(time.substring(0, cut)).value, time.substring(cut)};
}

std::optional<int> field(const MString& text, int position) {
    return text.substring(position, 2).toLong();
}

/// A field without a mask of its own shows nothing where a masked one shows its mask.
bool isEmptyMask(const MString& text, MString mask) {
    // `replace` changes `mask` in place, so the second comparison also accepts `__:__` for
    // `##:##`.
    return text.isEmpty() || text == mask || (mask.replace("#", "_") > 0 && text == mask);
}

bool isProperDate(const MString& date) {
    return isMonthAndDay(field(date, 0).value_or(0), field(date, 3).value_or(0)) && field(date, 6);
}

bool isProperTime(const MString& time) {
    const int hours = field(time, 0).value_or(0);
    // The fallback for unreadable minutes has to lie outside the range, because 0 is a valid
    // minute; for hours 0 already does.
    const int minutes = field(time, 3).value_or(-1);
    return hours >= 1 && hours <= 12 && minutes >= 0 && minutes <= 59;
}

} // namespace

MString currentDateText() {
    const auto now = os::localTime();
    return dateText(now.month, now.day, now.year);
}

MString currentTimeText(bool withSeconds) {
    const auto now = os::localTime();
    return formatText(withSeconds ? "%02d:%02d:%02d" : "%02d:%02d", now.hour, now.minute, now.second);
}

DayNumber dateTextToDays(const MString& date) {
    const auto [month, day, year] = leadingNumbers(date, u'/');
    if (year >= 1000) return isMonthAndDay(month, day) ? dayNumber(month, day, year) : 0;
    if (date.length() <= kShortDateLength) return dayNumber(month, day, year + (year < kCenturyTurn ? 2000 : 1900));
    const MString reduced = ctimeToDateText(date);
    return reduced.isEmpty() ? 0 : dateTextToDays(reduced);
}

MString daysToDateText(DayNumber day) {
    // Signed, because the year estimate below can drop under zero for small day numbers.
    const std::int64_t n = day;
    std::int64_t a = 4 * n / 1461;
    // Day 122 of such a year is the last of February; the year before still owns it.
    while (n - 1461 * a / 4 <= 153 * 4 / 5) --a;
    const std::int64_t dayOfYear = n - 1461 * a / 4;
    std::int64_t b = dayOfYear * 5 / 153;
    // Day 153 of the year first gives b = 5 and day 0; stepping back to b = 4 gives 31, the last
    // of March.
    if (dayOfYear - 153 * b / 5 < 1) --b;
    return dateText(b < 14 ? b - 1 : b - 13, dayOfYear - 153 * b / 5, std::max<std::int64_t>(b > 13 ? a + 1 : a, 0));
}

bool isDateInRange(const MString& start, const MString& end, const MString& date) {
    const DayNumber day = dateTextToDays(date);
    return dateTextToDays(start) <= day && day <= dateTextToDays(end);
}

std::int32_t timeTextToNumber(const MString& time, bool withSeconds) {
    const auto [hours, minutes, seconds] = leadingNumbers(time, u':');
    const int number = hours * 100 + minutes;
    return withSeconds ? number * 100 + seconds : number;
}

MString ctimeToDateText(const MString& text) {
    const auto month =
        std::ranges::find_if(kMonthNames, [&](const char* name) { return text.contains(name, Case::Ignore); });
    // `ctime` ends its text with a newline, which has to go before the last two characters can be
    // read as the year.
    const MString line = text.trimmed();
    const auto day = field(text, 8);
    const auto year = field(line, line.length() - 2);
    if (month == kMonthNames.end() || !day || !year) return {};
    return dateText(month - kMonthNames.begin() + 1, *day, *year);
}

MString ctimeTimePart(const MString& text) {
    return text.substring(11, 8);
}

MString timeHoursPart(const MString& time) {
    return time.containsChar(u':') ? time.substring(0, time.find(u':')) : time;
}

MString to24HourText(const ClockTime& time) {
    const auto parts = splitTime(time.text);
    if (!parts) return kTimeMask;
    // 12 counts as 0 before the afternoon is added: 12:30 stays 12:30 in the afternoon and becomes
    // 00:30 in the morning.
    const int hours = (parts->hours == 12 ? 0 : parts->hours) + (time.afternoon ? 12 : 0);
    return formatText("%02d%s", hours, parts->rest);
}

ClockTime to12HourText(const MString& time) {
    const auto parts = splitTime(time);
    if (!parts) return {kTimeMask};
    const int hours = parts->hours > 12 ? parts->hours - 12 : parts->hours;
    // `00:15` becomes 12:15 in the morning, `13:05` becomes 01:05 in the afternoon.
    return {formatText("%02d%s", hours == 0 ? 12 : hours, parts->rest), parts->hours > 11};
}

bool validateDateTimeRange(const MString& startDate, const MString& endDate, const ClockTime& startTime,
                           const ClockTime& endTime) {
    if (isEmptyMask(startDate, "##/##/##") && isEmptyMask(endDate, "##/##/##") &&
        isEmptyMask(startTime.text, kTimeMask) && isEmptyMask(endTime.text, kTimeMask))
        return true;

    const auto refuse = [](const char* what) {
        report_error_alert("You have entered an improper %s.", what);
        return false;
    };
    if (!isProperDate(startDate) || !isProperDate(endDate)) return refuse("date");
    if (!isProperTime(startTime.text) || !isProperTime(endTime.text)) return refuse("time");
    const DayNumber startDay = dateTextToDays(startDate);
    const DayNumber endDay = dateTextToDays(endDate);
    if (startDay > endDay) return refuse("date");
    // Times matter only when both dates are the same day, and an equal start and end pass. Without
    // the conversion, 12:30 in the morning would count as 1230 and seem later than 01:00.
    if (startDay == endDay && timeTextToNumber(to24HourText(startTime)) > timeTextToNumber(to24HourText(endTime)))
        return refuse("time");
    return true;
}

} // namespace quillet
