// IViewTransitionD3D: the view-transition library's transitions drawn on the GPU device.
#pragma once

#include "Interface.h"

class IDirect3DDevice9;

// {5E7968B7-CA7E-4CFD-9A76-15FE4257C5A6}
inline constexpr GUID IID_IViewTransitionD3D = {
    0x5E7968B7, 0xCA7E, 0x4CFD, {0x9A, 0x76, 0x15, 0xFE, 0x42, 0x57, 0xC5, 0xA6}};

// The engine draws the picture before the transition between BeginBackScene and
// EndBackScene and the picture after it between BeginScene and EndScene, each into the
// library's own render target; Present composes both onto the render target that was
// current before. The contract of this library's effects is in outside/Harrowgale/README.md.
class IViewTransitionD3D : public IInterface {
  public:
    // The device the next calls draw on; borrowed: the caller keeps it alive while it is set.
    virtual void SetDevice(IDirect3DDevice9* device) = 0;                     // slot 2
    virtual bool Prepare(int32_t width, int32_t height, int32_t antialias) = 0; // slot 3
    virtual bool Begin(int32_t number) = 0;                                    // slot 4
    virtual bool End() = 0;                                                    // slot 5
    virtual bool BeginScene() = 0;                                             // slot 6
    virtual bool EndScene() = 0;                                               // slot 7
    virtual bool BeginBackScene() = 0;                                         // slot 8
    virtual bool EndBackScene() = 0;                                           // slot 9
    virtual bool Present() = 0;                                                // slot 10
    virtual bool IsRunning() = 0;                                              // slot 11
    virtual void Update(float rate) = 0;                                       // slot 12
    // The device is lost: every resource in the device's own memory goes.
    virtual bool OnLostDevice() = 0;  // slot 13
    // The device (set again with SetDevice) is back: the resources are made again.
    virtual bool OnResetDevice() = 0; // slot 14
};
