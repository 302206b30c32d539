// ITimer: the host's millisecond clock.
#pragma once

#include "Interface.h"

// {114CE6BD-E8CE-4C55-919F-E382308DC8AF}
inline constexpr GUID IID_ITimer = {
    0x114CE6BD, 0xE8CE, 0x4C55, {0x91, 0x9F, 0xE3, 0x82, 0x30, 0x8D, 0xC8, 0xAF}};

// Not reference-counted; callers never release it.
class ITimer {
  public:
    virtual void Reset() = 0; // does nothing in the host
    // Milliseconds since the host started its clock. Differences of two readings are
    // exact across the 32-bit wrap (unsigned arithmetic); the clock never stands still.
    virtual uint32_t Get() = 0;
};
