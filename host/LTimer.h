// LTimer: the host's millisecond clock behind ITimer.
#pragma once

#include "ITimer.h"

#include "Clock.h"

// Counts from the process start, so the 32-bit count wraps only after 49 days of running,
// and then readings go on counting through the wrap (unsigned arithmetic) instead of
// standing still at the last value.
class LTimer : public ITimer {
  public:
    using ClockSource = uint32_t (*)();

    explicit LTimer(ClockSource clock = platform::GetMilliseconds) : clock_(clock) {}

    void Reset() override {}
    uint32_t Get() override { return clock_() - base_; }

    // Start-up sets the base once; restarts keep it, so the game's clock runs on.
    void SetBase() { base_ = clock_(); }
    // The clock without the base.
    uint32_t GetMonotonicTime() { return clock_(); }

  private:
    ClockSource clock_;
    uint32_t base_ = 0;
};
