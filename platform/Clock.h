// Milliseconds and sleeping.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since the process started (monotonic; wraps only after 49 days).
uint32_t GetMilliseconds();
void SleepMilliseconds(uint32_t milliseconds);

} // namespace platform
