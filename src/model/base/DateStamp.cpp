#include "model/base/DateStamp.h"

#include "platform/os/Clock.h"
#include "util/Format.h"

namespace quillet {

MString currentDateStamp() {
    constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const os::LocalTime now = os::localTime();
    return formatText("%s %s %2d %02d:%02d:%02d %d\n", kWeekdays[now.weekday], kMonths[now.month - 1], now.day,
                      now.hour, now.minute, now.second, now.year);
}

MString dateStampText(MString stamp) {
    stamp.replace("\n", "");
    stamp.replace("\r", "");
    return stamp;
}

} // namespace quillet
