// IKeyState: the keys that are down right now.
#pragma once

#include "Interface.h"

// {667BACF8-8514-40AC-8E29-53007E7A0031}
inline constexpr GUID IID_IKeyState = {
    0x667BACF8, 0x8514, 0x40AC, {0x8E, 0x29, 0x53, 0x00, 0x7E, 0x7A, 0x00, 0x31}};

// Handed out with a reference that the caller releases.
class IKeyState : public IInterface {
  public:
    // Whether the key is down now; false while the main window is inactive.
    virtual bool GetState(int32_t virtualKey) = 0;
};
