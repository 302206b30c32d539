// What the benchmarks that drive the sprite engine's object on the fake host share: its
// outside libraries and a frame sleep that does not sleep.
#pragma once

#include "FakeHost.h"
#include "FramePacing.h"

class NoSleep final : public FrameSleep {
  public:
    void Sleep(uint32_t) override {}
};

// Loads them from beside the program and files the host in the broker; false when one is
// missing.
bool LoadEngineLibraries(FakeHost& host);
