// D3DView: what the sprite engine draws on the GPU device: the scene's and the back
// scene's sprite sets, the transition plug-in and the device they draw on.
#pragma once

#include "D3DSpriteSet.h"
#include "Direct3D9.h"
#include "IViewTransitionD3D.h"
#include "SpriteTable.h"

#include <cstdint>

class D3DView {
  public:
    D3DView() = default;
    D3DView(const D3DView&) = delete;
    D3DView& operator=(const D3DView&) = delete;
    ~D3DView() { Shutdown(); }

    // The table to draw and the view's size; nothing is built yet.
    void Bind(SpriteTable* spriteTable, int32_t viewWidth, int32_t viewHeight);
    // The view-transition library's GPU transition; false when the library, its export or
    // the object is missing.
    bool BindTransition();
    // Takes over the caller's reference to the device (null lets the held one go).
    void SetDevice(IDirect3DDevice9* newDevice);

    // Refreshes the sets for the coming draw: the back scene's only while a transition
    // runs. Without table, device or transition nothing is built and the answer is true.
    bool Build();
    // Clears the target to opaque black and draws the sets (through the transition while
    // it runs); black only when nothing was built since the last refresh of the device.
    bool Draw();
    // Every device resource goes; the device pointer too once the transition has let go.
    bool OnDeviceLost();
    // Takes over the caller's reference to the new device and makes the resources again.
    bool OnDeviceReset(IDirect3DDevice9* newDevice);
    // Everything goes: sprites, transition, size and device.
    void Shutdown();
    // Lets the plug-in go from the sprites of both sets.
    void DetachPlugin(IInterface* plugin);

    SpriteTable* table = nullptr;
    bool built = false;
    int32_t width = 0, height = 0;
    D3DSpriteSet sceneSet;
    D3DSpriteSet backSet;
    IViewTransitionD3D* transition = nullptr; // one reference
    IDirect3DDevice9* device = nullptr;       // one reference

  private:
    bool DrawInto(bool (IViewTransitionD3D::*begin)(), D3DSpriteSet& set, bool (IViewTransitionD3D::*end)());
};
