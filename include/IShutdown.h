// IShutdown: the orderly end of the program.
#pragma once

#include "Interface.h"

// {F9E568C8-0B04-4360-96F4-A1AE3C58A805}
inline constexpr GUID IID_IShutdown = {
    0xF9E568C8, 0x0B04, 0x4360, {0x96, 0xF4, 0xA1, 0xAE, 0x3C, 0x58, 0xA8, 0x05}};

// Not reference-counted; callers never release it.
class IShutdown {
  public:
    // Stops the VM and asks the main window to close without a question; only posts,
    // nothing is destroyed inside the call.
    virtual void Shutdown() = 0;
};
