// IFullScreen: switching the main window between window and full screen.
#pragma once

#include "Interface.h"

// {7B19A52D-5891-42E3-B080-4D623450B238}
inline constexpr GUID IID_IFullScreen = {
    0x7B19A52D, 0x5891, 0x42E3, {0xB0, 0x80, 0x4D, 0x62, 0x34, 0x50, 0xB2, 0x38}};

// Not reference-counted; callers never release it.
class IFullScreen {
  public:
    virtual bool IsFullScreen() = 0;
    // True when the window is in full screen afterwards (or was already).
    virtual bool ToFullScreen() = 0;
    virtual bool ToWindow() = 0;
};
