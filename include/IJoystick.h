// IJoystick: the game controllers' directions, buttons and analog axes.
#pragma once

#include "Interface.h"

// {6693000C-EFA5-43F5-9E77-DED9398F1422}
inline constexpr GUID IID_IJoystick = {
    0x6693000C, 0xEFA5, 0x43F5, {0x9E, 0x77, 0xDE, 0xD9, 0x39, 0x8F, 0x14, 0x22}};

// Handed out with a reference that the caller releases; the object may outlive the main
// window, without controllers. The controllers are those attached when the window opened.
class IJoystick : public IInterface {
  public:
    // Reads every controller; always true.
    virtual bool Update() = 0;
    virtual int32_t GetNumof() = 0;
    // Input state 1 left, 2 right, 3 up, 4 down, 5..36 buttons 0..31 (0 is never set);
    // false for a device or state number out of range.
    virtual bool GetButton(int32_t device, int32_t button) = 0;
    // Axis 0 X, 1 Y, 2 Z, 5 Rz in -1 .. 1; 0.0 for any other axis or device.
    virtual float GetAxis(int32_t device, int32_t axis) = 0;
};
