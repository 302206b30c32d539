// Test doubles of the frame cycle's sleep and of the window activity it asks about.
#pragma once

#include "FramePacing.h"

#include <cstdint>
#include <vector>

class RecordingSleep final : public FrameSleep {
  public:
    void Sleep(uint32_t milliseconds) override { sleeps.push_back(milliseconds); }
    std::vector<uint32_t> sleeps;
};

class FixedWindowActivity final : public WindowActivity {
  public:
    bool HostWindowActive() override { return active; }
    bool active = true;
};
