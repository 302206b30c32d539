// IWindowSetting: five of the main window's settings, read and changed by a game's
// settings screen.
#pragma once

#include "Interface.h"

#include <cstdint>

// {F66E7994-A2E7-4CA4-80E2-B96D709364DF}
inline constexpr GUID IID_IWindowSetting = {
    0xF66E7994, 0xA2E7, 0x4CA4, {0x80, 0xE2, 0xB9, 0x6D, 0x70, 0x93, 0x64, 0xDF}};

// Types: 0 keep the desktop mode in full screen, 1 scaling filter mode, 2 vertical sync,
// 3 restore the saved position, 4 minimize full screen when another program is activated.
// Any other type (negative ones included) answers false and changes nothing. Not
// reference-counted.
class IWindowSetting {
  public:
    virtual bool SetValue(int32_t type, int32_t value) = 0;
    virtual bool GetValue(int32_t type, int32_t* value) = 0;
};
