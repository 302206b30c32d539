// IInputDevice / IInputDevice2: the key flags and the cursor in view coordinates.
#pragma once

#include "Interface.h"

// {BB684490-CB5A-4F65-87C1-759495155205}
inline constexpr GUID IID_IInputDevice = {
    0xBB684490, 0xCB5A, 0x4F65, {0x87, 0xC1, 0x75, 0x94, 0x95, 0x15, 0x52, 0x05}};
// {E92C923B-46C6-41C7-A535-185583A3C942}
inline constexpr GUID IID_IInputDevice2 = {
    0xE92C923B, 0x46C6, 0x41C7, {0xA5, 0x35, 0x18, 0x55, 0x83, 0xA3, 0xC9, 0x42}};

// Not reference-counted; both identifiers answer one object with the same slots. A key
// flag is set by a press and stays set until its key is released or the game clears it.
class IInputDevice2 {
  public:
    virtual void ClearKeyFlag() = 0;
    virtual bool IsKeyDown(int32_t virtualKey) = 0; // false for codes outside 0..255
    // False while the window is inactive or the cursor lies outside the picture.
    virtual bool GetCursorPos(int32_t* x, int32_t* y) = 0;
    // Glides the cursor to a view point; false while the window is inactive.
    virtual bool SetCursorPos(int32_t x, int32_t y) = 0;
    virtual void ClearKeyFlagOne(int32_t virtualKey) = 0;
};
using IInputDevice = IInputDevice2;
