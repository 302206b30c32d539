// IIDEWnd: the window of a development environment named on the command line.
#pragma once

#include "Interface.h"

// {64502E7C-721E-4B2A-B4CC-F2750CAEFEDF}
inline constexpr GUID IID_IIDEWnd = {
    0x64502E7C, 0x721E, 0x4B2A, {0xB4, 0xCC, 0xF2, 0x75, 0x0C, 0xAE, 0xFE, 0xDF}};

// Not reference-counted; callers never release it.
class IIDEWnd {
  public:
    // The handle given with the switch H, null without one.
    virtual void* GetHWND() = 0;
};
