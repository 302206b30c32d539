// IMouseWheel: wheel notches counted since the game last cleared them.
#pragma once

#include "Interface.h"

// {A7DA89EA-C1BB-48C9-BD0D-7F1EBD5A042A}
inline constexpr GUID IID_IMouseWheel = {
    0xA7DA89EA, 0xC1BB, 0x48C9, {0xBD, 0x0D, 0x7F, 0x1E, 0xBD, 0x5A, 0x04, 0x2A}};

// Not reference-counted; callers never release it.
class IMouseWheel {
  public:
    virtual void Clear() = 0;
    virtual int32_t GetForward() = 0; // notches away from the user
    virtual int32_t GetBack() = 0;
};
