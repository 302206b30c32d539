// The local date and time of the wall clock, in the time zone the process runs in (TZ).
#pragma once

#include <cstdint>

namespace platform {

struct LocalDateTime {
    int32_t year;
    int32_t month; // 1 to 12
    int32_t day;   // 1 to 31
    int32_t dayOfWeek; // 0 Sunday to 6 Saturday
    int32_t hour;
    int32_t minute;
    int32_t second;
    int32_t millisecond;
};

LocalDateTime LocalTime();

} // namespace platform
