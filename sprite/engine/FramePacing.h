// The pieces of the frame cycle that decide about time: the frame skip while messages are
// skipped, the frame-rate regulator, the frames-per-second counter and the sleep they use.
#pragma once

#include "IKeyState.h"
#include "ITimer.h"

#include <cstdint>

// The thread's sleep; tests put a recording one in its place.
class FrameSleep {
  public:
    virtual void Sleep(uint32_t milliseconds) = 0;
};

class SystemFrameSleep final : public FrameSleep {
  public:
    void Sleep(uint32_t milliseconds) override;
};

// Whether a window of the host's process is the active one; tests put a fixed answer in
// its place.
class WindowActivity {
  public:
    virtual bool HostWindowActive() = 0;
};

class SystemWindowActivity final : public WindowActivity {
  public:
    bool HostWindowActive() override;
};

// The host clock, or the process's own when there is no host timer.
uint32_t FrameClockNow(ITimer* timer);

// While the game skips read messages (by its flag, or by Ctrl held in the active main
// window) only every tenth frame is drawn.
struct MessageSkipFrameSkip {
    bool readMessageSkipping = false;
    bool frameSkipWhileMessageSkip = true;
    bool invalidateFrameSkipWhileMessageSkip = false;
    int32_t counter = 0; // kept when skipping ends, so the next period goes on from it
    int32_t interval = 10;

    bool IsFrameSkipped(IKeyState* keyState);
};

// Keeps the frame rate between 60 and 90 by a per-frame sleep that moves by 1 ms at most
// once per 3000 ms window. The sleep has no upper bound and survives switching off and on.
struct FrameRegulator {
    bool overFrameRateSleep = true;
    int32_t frameCount = 0;
    uint32_t windowStart = 0;
    uint32_t extraSleep = 0;

    void Reset(ITimer* timer);
    void Regulate(ITimer* timer, FrameSleep& sleep);
};

struct FpsCounter {
    int32_t frames = 0;
    uint32_t lastTime = 0;
    float fps = 0.0f;
    ITimer* timer = nullptr;

    void Start(ITimer* hostTimer);
    void Tick();
};
