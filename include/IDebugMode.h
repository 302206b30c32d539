// IDebugMode: whether the loaded VM runs in debug mode.
#pragma once

#include "Interface.h"

// {615DCC4A-BFC2-4686-885A-86F02EA206D6}
inline constexpr GUID IID_IDebugMode = {
    0x615DCC4A, 0xBFC2, 0x4686, {0x88, 0x5A, 0x86, 0xF0, 0x2E, 0xA2, 0x06, 0xD6}};

// Not reference-counted; callers never release it.
class IDebugMode {
  public:
    virtual bool IsDebugMode() = 0; // false when no VM is loaded
};
