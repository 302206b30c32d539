// Milliseconds since the process started, the same in every library's copy of this file.
#include "Clock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace platform {
namespace {

int64_t Nanoseconds(clockid_t clock) {
    timespec now;
    clock_gettime(clock, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The process's start on the boot clock, from /proc/self/stat (field 22, in clock ticks);
// -1 when it cannot be read.
int64_t ProcessStartBootNanoseconds() {
    FILE* file = std::fopen("/proc/self/stat", "re");
    if (!file) return -1;
    char line[1024];
    size_t length = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    line[length] = '\0';
    // The command name (field 2) may hold spaces and parentheses: count from its end.
    const char* field = std::strrchr(line, ')');
    if (!field) return -1;
    for (int number = 2; number < 22 && field; ++number)
        field = std::strchr(field + 1, ' ');
    long long ticks;
    long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (!field || ticksPerSecond <= 0 || std::sscanf(field, " %lld", &ticks) != 1) return -1;
    return ticks * (1000000000 / ticksPerSecond);
}

// The process start on the monotonic clock. Each library that links this file computes
// it for itself, so it is derived from the process's own start time rather than taken
// at first use, which would differ between libraries loaded at different moments.
int64_t StartMonotonicNanoseconds() {
    int64_t monotonicNow = Nanoseconds(CLOCK_MONOTONIC);
    int64_t start = ProcessStartBootNanoseconds();
    if (start < 0) return monotonicNow;
    int64_t sinceStart = Nanoseconds(CLOCK_BOOTTIME) - start;
    return sinceStart >= 0 ? monotonicNow - sinceStart : monotonicNow;
}

} // namespace

uint32_t GetMilliseconds() {
    static const int64_t start = StartMonotonicNanoseconds();
    return static_cast<uint32_t>((Nanoseconds(CLOCK_MONOTONIC) - start) / 1000000);
}

int64_t MonotonicNanoseconds() {
    return Nanoseconds(CLOCK_MONOTONIC);
}

void SleepMilliseconds(uint32_t milliseconds) {
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

} // namespace platform
