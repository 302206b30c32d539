// CKeyState: the keys that are down right now, behind IKeyState; a counted heap object.
#pragma once

#include "IKeyState.h"
#include "WindowBackend.h"

class CKeyState final : public IKeyState {
  public:
    // `active` is the main window's active flag.
    CKeyState(const bool& active, platform::WindowBackend& backend) : active_(active), backend_(backend) {}

    int32_t AddRef() override { return ++references_; }
    int32_t Release() override {
        int32_t left = --references_;
        if (left == 0) delete this;
        return left;
    }
    bool GetState(int32_t virtualKey) override { return active_ && backend_.IsKeyDown(virtualKey); }

  private:
    ~CKeyState() = default;

    int32_t references_ = 1;
    const bool& active_;
    platform::WindowBackend& backend_;
};
