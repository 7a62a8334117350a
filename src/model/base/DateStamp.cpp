/*
 * Formats a moment in local time as an English stamp of fixed layout, and strips the line end
 * again for callers that want the bare text.
 */
#include "model/base/DateStamp.h"

#include "platform/os/Clock.h"
#include "util/Format.h"

namespace quillet {

MString currentDateStamp() {
    return dateStampAt(os::currentTime());
}

MString dateStampAt(std::int64_t time) {
    constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The month counts from 1 and the weekday from 0 for Sunday, so only the month is reduced to
    // index its table.
    const os::LocalTime moment = os::toLocalTime(time);
    return formatText("%s %s %2d %02d:%02d:%02d %d\n", kWeekdays[moment.weekday], kMonths[moment.month - 1], moment.day,
                      moment.hour, moment.minute, moment.second, moment.year);
}

MString dateStampText(MString stamp) {
    stamp.replace("\n", "");
    stamp.replace("\r", "");
    return stamp;
}

} // namespace quillet
