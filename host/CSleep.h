// CSleep: ISleep on the host's thread.
#pragma once

#include "ISleep.h"

#include "Clock.h"

class CSleep : public ISleep {
  public:
    // A negative count sleeps 0 rather than (as an unsigned count would) for ever.
    void Sleep(int32_t milliseconds) override {
        platform::SleepMilliseconds(milliseconds > 0 ? static_cast<uint32_t>(milliseconds) : 0);
    }
};
