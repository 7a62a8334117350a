#pragma once

#include <cstdint>

namespace quillet::os {

/// A moment as the user's calendar and clock show it.
struct LocalTime {
    int year = 1970;
    int month = 1; ///< 1 to 12.
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4; ///< 0 is Sunday.
};

/// Seconds since the start of 1970, UTC.
std::int64_t currentTime();
LocalTime toLocalTime(std::int64_t time);
/// The weekday is not read.
std::int64_t fromLocalTime(const LocalTime& time);

inline LocalTime localTime() {
    return toLocalTime(currentTime());
}

/// Milliseconds from some fixed moment; never goes back.
std::int64_t milliseconds();

/// The same clock in sixtieths of a second.
inline std::int64_t ticks() {
    return milliseconds() * 60 / 1000;
}

} // namespace quillet::os
