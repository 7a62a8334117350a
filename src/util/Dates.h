#pragma once

#include "util/MString.h"

#include <cstdint>

/// Dates as "MM/DD/YY" and times as "HH:MM" or "HH:MM:SS". Two-digit years below 80 are 20xx, the others 19xx.
namespace quillet {

/// Counts days from 1901 to 2099; only order and differences mean anything. 0 is "no date".
using DayNumber = std::uint32_t;

[[nodiscard]] MString currentDateText();
[[nodiscard]] MString currentTimeText(bool withSeconds = false);

/// Also reads four-digit years and `ctime` texts; any other text of 9 characters or more gives 0.
[[nodiscard]] DayNumber dateTextToDays(const MString& date);
[[nodiscard]] MString daysToDateText(DayNumber day);
/// Both ends count as inside.
[[nodiscard]] bool isDateInRange(const MString& start, const MString& end, const MString& date);

/// 905 for "09:05"; with seconds, 90530 for "09:05:30".
[[nodiscard]] std::int32_t timeTextToNumber(const MString& time, bool withSeconds = false);

/// "01/01/04" of "Thu Jan  1 10:00:00 2004"; empty when the text names no month.
[[nodiscard]] MString ctimeToDateText(const MString& text);
/// "10:00:00" of "Thu Jan  1 10:00:00 2004".
[[nodiscard]] MString ctimeTimePart(const MString& text);
[[nodiscard]] MString timeHoursPart(const MString& time);

/// A time on the 12-hour clock.
struct ClockTime {
    MString text;
    bool afternoon = false;

    bool operator==(const ClockTime&) const = default;
};

/// Both conversions take 4 or 5 characters, with or without the ':', and give "##:##" for any other length.
[[nodiscard]] MString to24HourText(const ClockTime& time);
[[nodiscard]] ClockTime to12HourText(const MString& time);

/// Checks a range typed into masked fields: true when it starts no later than it ends, or when all four fields show
/// only their masks or are empty. Otherwise tells the user what is wrong.
[[nodiscard]] bool validateDateTimeRange(const MString& startDate, const MString& endDate, const ClockTime& startTime,
                                         const ClockTime& endTime);

} // namespace quillet
