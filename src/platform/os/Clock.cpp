#include "platform/os/Clock.h"

#include <chrono>
#include <ctime>

namespace quillet::os {
namespace {

constexpr int kFirstYearOfTm = 1900;

} // namespace

std::int64_t currentTime() {
    return std::time(nullptr);
}

LocalTime toLocalTime(std::int64_t time) {
    const std::time_t moment = time;
    std::tm fields{};
    if (!::localtime_r(&moment, &fields)) return {};
    return {fields.tm_year + kFirstYearOfTm,
            fields.tm_mon + 1,
            fields.tm_mday,
            fields.tm_hour,
            fields.tm_min,
            fields.tm_sec,
            fields.tm_wday};
}

std::int64_t fromLocalTime(const LocalTime& time) {
    std::tm fields{.tm_sec = time.second,
                   .tm_min = time.minute,
                   .tm_hour = time.hour,
                   .tm_mday = time.day,
                   .tm_mon = time.month - 1,
                   .tm_year = time.year - kFirstYearOfTm,
                   .tm_isdst = -1};
    return std::mktime(&fields);
}

std::int64_t milliseconds() {
    using namespace std::chrono;
    return duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace quillet::os
