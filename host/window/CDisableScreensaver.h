// CDisableScreensaver: whether input devices were busy lately, behind IDisableScreensaver.
#pragma once

#include "IMouseCursor.h"

#include <cstdint>

class CDisableScreensaver : public IDisableScreensaver {
  public:
    using ClockSource = uint32_t (*)();

    explicit CDisableScreensaver(ClockSource clock) : clock_(clock), stamp_(clock()) {}

    void SetDisable(bool disable) override {
        disabled_ = disable;
        if (disable) stamp_ = clock_();
    }
    // The screen saver stays away for 30 s after start and after each SetDisable(true).
    bool IsDisable() override { return disabled_ || clock_() - stamp_ < 30000; }

  private:
    ClockSource clock_;
    bool disabled_ = false;
    uint32_t stamp_;
};
