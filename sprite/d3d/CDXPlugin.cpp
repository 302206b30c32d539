// CDXPlugin: registration with the host's GPU system and the host's calls on the view.
#include "CDXPlugin.h"

#include "Encoding.h"
#include "LibraryErrorBox.h"

// The new count is held in a local because delete this ends the object, after which references_
// must not be read.
int32_t CDXPlugin::Release() {
    const int32_t remaining = --references_;
    if (remaining == 0) {
        Shutdown();
        delete this;
    }
    return remaining;
}

bool CDXPlugin::FindHostDXSystem() {
    if (!dxSystem_ && host_) dxSystem_ = static_cast<IDXSystem*>(host_->GetInterface(&IID_IDXSystem));
    return dxSystem_ != nullptr;
}

IDXOption* CDXPlugin::HostDXOption() {
    // The flag, not the pointer, marks the question as asked, so a host that answered null is not
    // asked again. Without a host the flag stays false.
    if (!askedForOption_ && host_) {
        dxOption_ = static_cast<IDXOption*>(host_->GetInterface(&IID_IDXOption));
        askedForOption_ = true;
    }
    return dxOption_;
}

bool CDXPlugin::Register() {
    if (!FindHostDXSystem() || !dxSystem_->AddListener(this)) return false;
    // Set before the device is looked at: when Register returns false for want of a device, the
    // listener is still joined, and Shutdown takes it out.
    registered_ = true;
    view_.SetDevice(static_cast<IDirect3DDevice9*>(dxSystem_->GetDevice()));
    // Without a device the view could never be seen.
    return view_.device != nullptr;
}

bool CDXPlugin::DrawView() {
    if (view_.Draw()) return true;
    return LibraryErrorBox("%s", platform::SystemText("Direct3Dビューの描画に失敗しました"));
}

bool CDXPlugin::OnDeviceLost() {
    return view_.OnDeviceLost();
}

bool CDXPlugin::OnDeviceReset() {
    IInterface* device = dxSystem_ ? dxSystem_->GetDevice() : nullptr;
    return view_.OnDeviceReset(static_cast<IDirect3DDevice9*>(device));
}

bool CDXPlugin::Shutdown() {
    view_.Shutdown();
    // Shutdown can run twice, by the host's call and again from Release at 0; the flag keeps the
    // listener from being removed a second time.
    if (registered_) {
        registered_ = false;
        dxSystem_->RemoveListener(this);
    }
    return true;
}
