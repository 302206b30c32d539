// D3DView: building and drawing the view, and its part in the device's loss and return.
#include "D3DView.h"

#include "InterfaceFromModule.h"
#include "RefCounted.h"

namespace {

// Builds and draws the scene's set and, while a transition runs, the back scene's too. Build
// records its success in built, and Draw shows only black without it. During a transition each set
// is drawn between the transition's own begin and end calls, and Present follows once both have
// succeeded. OnDeviceLost and OnDeviceReset both clear built, so a new Build is needed before
// sprites appear again.
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// The device needs a depth buffer attached, because Direct3D fails a clear that names a missing
// one.
bool ClearTarget(IDirect3DDevice9& device) {
    return SUCCEEDED(device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kOpaqueBlack, 1.0f, 0));
}

bool DrawSet(IDirect3DDevice9& device, D3DSpriteSet& set) {
    // A fresh cache for each set, so nothing remembered from an earlier draw is relied on after
    // the transition has used the device.
    StateCache cache(device);
    return set.Draw(device, cache);
}

} // namespace

void D3DView::Bind(SpriteTable* spriteTable, int32_t viewWidth, int32_t viewHeight) {
    // The table is only pointed to, so it must outlive its use here; Shutdown does not reset it.
    table = spriteTable;
    width = viewWidth;
    height = viewHeight;
    built = false;
}

bool D3DView::BindTransition() {
    // The old transition goes first, so a failed load leaves none, and Build and Draw then do
    // nothing.
    ReleaseInterface(transition);
    transition = static_cast<IViewTransitionD3D*>(CreateInterfaceFromModule("Harrowgale.dll", &IID_IViewTransitionD3D));
    return transition != nullptr;
}

void D3DView::SetDevice(IDirect3DDevice9* newDevice) {
    // No reference is added for the new device, so passing the one already held takes a second
    // reference.
    ReleaseInterface(device);
    device = newDevice;
}

bool D3DView::Build() {
    built = false;
    if (!table || !device || !transition) return true;
    if (!transition->IsRunning()) {
        if (!sceneSet.Build(*device, table->scene)) return false;
        // Frees the back scene's textures once no transition needs them; the next transition
        // builds that set from nothing.
        backSet.Empty();
    } else if (!sceneSet.Build(*device, table->scene) || !backSet.Build(*device, table->backScene)) {
        return false;
    }
    built = true;
    return true;
}

bool D3DView::Draw() {
    // No device is a failure, while no table or transition is a success that draws nothing, not
    // even black.
    if (!device) return false;
    if (!table || !transition) return true;
    if (!built) return ClearTarget(*device);
    if (!transition->IsRunning()) return ClearTarget(*device) && DrawSet(*device, sceneSet);
    return DrawInto(&IViewTransitionD3D::BeginBackScene, backSet, &IViewTransitionD3D::EndBackScene) &&
           DrawInto(&IViewTransitionD3D::BeginScene, sceneSet, &IViewTransitionD3D::EndScene) && transition->Present();
}

// A bracket that was opened is closed even when its drawing fails, so that the device is
// not left drawing into the transition's picture.
bool D3DView::DrawInto(bool (IViewTransitionD3D::*begin)(), D3DSpriteSet& set, bool (IViewTransitionD3D::*end)()) {
    if (!(transition->*begin)()) return false;
    const bool drawn = DrawSet(*device, set);
    // The end call stands first because && would skip it after a failed draw.
    return (transition->*end)() && drawn;
}

bool D3DView::OnDeviceLost() {
    built = false;
    sceneSet.ReleaseDeviceResources();
    backSet.ReleaseDeviceResources();
    // If the transition refuses, the device is kept and built stays false.
    if (transition && !transition->OnLostDevice()) return false;
    SetDevice(nullptr);
    return true;
}

bool D3DView::OnDeviceReset(IDirect3DDevice9* newDevice) {
    // The new device is taken over even when a later step fails.
    SetDevice(newDevice);
    if (!transition) return false;
    built = false;
    if (!device) return false;
    if (!sceneSet.RestoreDeviceResources(*device) || !backSet.RestoreDeviceResources(*device)) return false;
    // The transition must know the new device before it is told of the reset.
    transition->SetDevice(device);
    return transition->OnResetDevice();
}

void D3DView::Shutdown() {
    sceneSet.Empty();
    backSet.Empty();
    ReleaseInterface(transition);
    built = false;
    width = height = 0;
    // The device goes last, after everything that was made on it.
    SetDevice(nullptr);
}

void D3DView::DetachPlugin(IInterface* plugin) {
    sceneSet.DetachPlugin(plugin);
    backSet.DetachPlugin(plugin);
}
