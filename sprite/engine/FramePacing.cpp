// Frame skip, frame-rate regulator and frame counter.
#include "FramePacing.h"

#include "ActiveWindow.h"
#include "Clock.h"

namespace {
constexpr int32_t kKeyCtrl = 17;
constexpr uint32_t kRegulatorWindowMs = 3000;
constexpr int32_t kFastestFps = 90;
constexpr int32_t kSlowestFps = 60;
} // namespace

void SystemFrameSleep::Sleep(uint32_t milliseconds) {
    platform::SleepMilliseconds(milliseconds);
}

// The engine runs on the host's thread, so the host's windows are this process's.
bool SystemWindowActivity::HostWindowActive() {
    return platform::ProcessHasActiveWindow();
}

uint32_t FrameClockNow(ITimer* timer) {
    return timer ? timer->Get() : platform::GetMilliseconds();
}

bool MessageSkipFrameSkip::IsFrameSkipped(IKeyState* keyState) {
    // Both switches are tested before the counter, so a call made while the skip is switched off
    // leaves the current period where it was.
    if (invalidateFrameSkipWhileMessageSkip || !frameSkipWhileMessageSkip) return false;
    if (!readMessageSkipping && !(keyState && keyState->GetState(kKeyCtrl))) return false;
    // With interval 10, nine calls in a row answer true; the tenth sets the counter back to 0 and
    // lets its frame be drawn.
    if (++counter < interval) return true;
    counter = 0;
    return false;
}

void FrameRegulator::Reset(ITimer* timer) {
    frameCount = 0;
    windowStart = FrameClockNow(timer);
}

void FrameRegulator::Regulate(ITimer* timer, FrameSleep& sleep) {
    if (!overFrameRateSleep) return;
    // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps past its
    // largest value.
    const uint32_t elapsed = FrameClockNow(timer) - windowStart;
    if (elapsed < kRegulatorWindowMs) {
        sleep.Sleep(extraSleep);
        return;
    }
    // Frames over the nominal window, not the measured one.
    const int64_t fps = int64_t{frameCount} * 1000 / kRegulatorWindowMs;
    // The division drops the fraction, so 180 to 272 frames in a window leave the sleep alone: 273
    // give 91 and lengthen it, 179 give 59 and shorten it.
    if (fps > kFastestFps)
        ++extraSleep;
    else if (fps < kSlowestFps && extraSleep > 0)
        --extraSleep;
    sleep.Sleep(extraSleep);
    // Resetting after the sleep keeps this sleep out of the next window.
    Reset(timer);
}

void FpsCounter::Start(ITimer* hostTimer) {
    timer = hostTimer;
    fps = 0.0f;
    frames = 0;
    lastTime = FrameClockNow(timer);
}

void FpsCounter::Tick() {
    ++frames;
    const uint32_t now = FrameClockNow(timer);
    const uint32_t elapsed = now - lastTime;
    if (elapsed < 1000) return;
    // 61 frames in 1016 ms give about 60.04; until a full second has passed the previous figure
    // stands.
    fps = static_cast<float>(frames) * 1000.0f / static_cast<float>(elapsed);
    frames = 0;
    lastTime = now;
}
