// IDXSystem, IDXOption, IDXPlugin: the host's GPU device, its two options and the objects
// that draw on it when the host presents.
#pragma once

#include "Direct3D9.h"
#include "Interface.h"

// {AC78116C-12CA-47A9-99E6-C4627D49E025}
inline constexpr GUID IID_IDXSystem = {
    0xAC78116C, 0x12CA, 0x47A9, {0x99, 0xE6, 0xC4, 0x62, 0x7D, 0x49, 0xE0, 0x25}};
// {7D53FB48-B44D-4D8A-AAD7-307EB0837501}
inline constexpr GUID IID_IDXOption = {
    0x7D53FB48, 0xB44D, 0x4D8A, {0xAA, 0xD7, 0x30, 0x7E, 0xB0, 0x83, 0x75, 0x01}};

// A listener of the device, made outside the host; the host holds no reference to it.
class IDXPlugin : public IInterface {
  public:
    virtual bool IsReady() = 0;       // slot 2, asked before each presentation
    virtual bool DrawView() = 0;      // slot 3
    virtual bool OnDeviceLost() = 0;  // slot 4
    virtual bool OnDeviceReset() = 0; // slot 5, after the device was made again
    virtual bool Shutdown() = 0;      // slot 6, the device is going
    virtual bool WantsToDraw() = 0;   // slot 7
};

// Embedded in the host: the count counts and never deletes.
class IDXSystem : public IInterface {
  public:
    // The device with a reference for the caller; null while none can be made.
    virtual IDirect3DDevice9* GetDevice() = 0;
    // False when the listener is already listed; else it is appended.
    virtual bool AddListener(IDXPlugin* listener) = 0;
    // False when the listener is not listed; else it is removed, the others keeping their order.
    virtual bool RemoveListener(IDXPlugin* listener) = 0;
};

// Option 0 is the antialias mode (0 off, 1 to 4), option 1 vertical sync (1 on).
class IDXOption {
  public:
    // False for any other index.
    virtual bool SetOption(int32_t index, int32_t value) = 0;
    // False, writing nothing, for any other index.
    virtual bool GetOption(int32_t index, int32_t* value) = 0;
};
