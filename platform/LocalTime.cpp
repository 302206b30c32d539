// The local date and time through localtime_r, which follows TZ.
#include "LocalTime.h"

#include <ctime>

namespace platform {

LocalDateTime LocalTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // localtime_r reads TZ only once unless asked again.
    tzset();
    tm fields{};
    localtime_r(&now.tv_sec, &fields);
    return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_wday,
            fields.tm_hour,        fields.tm_min,     fields.tm_sec,  static_cast<int32_t>(now.tv_nsec / 1000000)};
}

} // namespace platform
