// CInputDevice: the 256 key flags and the cursor in view coordinates behind IInputDevice2.
#pragma once

#include "ViewCursor.h"

#include "IInputDevice.h"

#include <bitset>

class CInputDevice : public IInputDevice2 {
  public:
    explicit CInputDevice(ViewCursor& cursor) : cursor_(cursor) {}

    void ClearKeyFlag() override { flags_.reset(); }
    bool IsKeyDown(int32_t virtualKey) override;
    bool GetCursorPos(int32_t* x, int32_t* y) override;
    bool SetCursorPos(int32_t x, int32_t y) override;
    void ClearKeyFlagOne(int32_t virtualKey) override;

    // The window exists: from now on its messages change the flags.
    void MakeReady() {
        flags_.reset();
        ready_ = true;
    }
    // A key's or button's press sets its flag, its release clears it.
    void SetKeyFlag(int32_t virtualKey, bool down);

  private:
    static bool InRange(int32_t virtualKey) { return static_cast<uint32_t>(virtualKey) < 256; }

    bool ready_ = false;
    std::bitset<256> flags_;
    ViewCursor& cursor_;
};
