// IMouseCursorPos, IMouseCursorConfig, IDisableScreensaver: the cursor and screen-saver
// services for outside libraries.
#pragma once

#include "Interface.h"

// {4C59A2AD-2752-4E0B-86DD-C27400D32963}
inline constexpr GUID IID_IMouseCursorPos = {
    0x4C59A2AD, 0x2752, 0x4E0B, {0x86, 0xDD, 0xC2, 0x74, 0x00, 0xD3, 0x29, 0x63}};
// {D0B5F8ED-8B8C-4992-A336-1E18E2013475}
inline constexpr GUID IID_IMouseCursorConfig = {
    0xD0B5F8ED, 0x8B8C, 0x4992, {0xA3, 0x36, 0x1E, 0x18, 0xE2, 0x01, 0x34, 0x75}};
// {CD76455F-53E4-4589-B94E-6B87172FCD76}
inline constexpr GUID IID_IDisableScreensaver = {
    0xCD76455F, 0x53E4, 0x4589, {0xB9, 0x4E, 0x6B, 0x87, 0x17, 0x2F, 0xCD, 0x76}};

// Not reference-counted; callers never release these.
class IMouseCursorPos {
  public:
    // Puts the cursor at a view point at once; false while the window is inactive or the
    // point lies outside the client area.
    virtual bool SetPos(int32_t x, int32_t y) = 0;
};

class IMouseCursorConfig {
  public:
    // Type 0 is the auto-hide setting (0 or 1); every other type answers false.
    virtual bool SetConfig(int32_t type, int32_t value) = 0;
    virtual bool GetConfig(int32_t type, int32_t* value) = 0;
};

class IDisableScreensaver {
  public:
    virtual void SetDisable(bool disable) = 0;
    // True while disabled and for 30 s after start and after each SetDisable(true).
    virtual bool IsDisable() = 0;
};
