// CTimer: the engine's millisecond timer, the host clock measured from a start of its own.
#pragma once

#include "ITimer.h"
#include "RefCounted.h"

#include <cstdint>

class CTimer final : public CRefCounted<IInterface, CTimer>, public ITimer {
  public:
    explicit CTimer(ITimer* hostTimer) : hostTimer_(hostTimer) {}
    // The start becomes the host's current time.
    void Reset() override;
    // Milliseconds since the start, which is the host clock's own start until the first
    // Reset; 0 without a host timer.
    uint32_t Get() override;

  private:
    ITimer* hostTimer_; // borrowed
    uint32_t start_ = 0;
};
