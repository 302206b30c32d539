// ISleep: sleeping on the host's thread.
#pragma once

#include "Interface.h"

// {036833BE-313D-4B27-81AC-BEA8581D1104}
inline constexpr GUID IID_ISleep = {
    0x036833BE, 0x313D, 0x4B27, {0x81, 0xAC, 0xBE, 0xA8, 0x58, 0x1D, 0x11, 0x04}};

// Not reference-counted; callers never release it.
class ISleep {
  public:
    virtual void Sleep(int32_t milliseconds) = 0; // a count below 0 sleeps 0
};
