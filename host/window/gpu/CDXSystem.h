// CDXSystem: the one GPU device of the process, made on demand for the main window, and
// the listeners that draw on it.
#pragma once

#include "DeviceObject.h"

#include "Direct3D9.h"
#include "IDXSystem.h"

#include <vector>

class ID3DFactory;
class IDXOption;
namespace platform {
class WindowBackend;
}

// A member of the main window: the count counts and never deletes. A device that is lost
// is never reset in place: it is released and made anew, and the listeners are told.
class CDXSystem final : public IDXSystem {
  public:
    CDXSystem() = default;
    CDXSystem(const CDXSystem&) = delete;
    CDXSystem& operator=(const CDXSystem&) = delete;
    // A device still held is announced gone to the listeners and released.
    ~CDXSystem();

    int32_t AddRef() override { return ++references_; }
    int32_t Release() override { return --references_; }
    // Makes the device when there is none; null when that fails (tried again next call).
    IDirect3DDevice9* GetDevice() override;
    bool AddListener(IDXPlugin* listener) override;
    bool RemoveListener(IDXPlugin* listener) override;

    void SetFactory(ID3DFactory* factory) { factory_ = factory; }
    // The window the device draws into; null when it goes.
    void SetWindow(platform::WindowBackend* window) { window_ = window; }
    void SetOptions(IDXOption* options) { options_ = options; }

    // The listener broadcasts, each in list order. A listener may remove itself (or
    // another) while it is told: each one listed at the start and still listed when its
    // turn comes is told once.
    // True as soon as one wants to draw the view; false for none.
    bool AnyWantsToDraw();
    // False at the first listener not ready; true for none.
    bool AllReady();
    // False at the first listener whose drawing fails; true for none.
    bool DrawAll();
    // False, with a message, at the first listener that fails the notice.
    bool NotifyLost();
    bool NotifyReset();
    // Every listener is told the device goes; answers are not asked for.
    void NotifyShutdown();
    // Before a restart frees the libraries: every listener is told the device goes, then
    // the list is emptied, so that no pointer into a freed library stays listed.
    void DetachAll();
    // At shutdown: with a device, the listeners are told and the device released. The
    // list stays.
    void DestroyDevice();

    // Makes the device: hardware vertex processing where the device has it, software
    // otherwise; without antialiasing when no device can be made with it (the option is
    // then switched off). False, with a message, when none can be made.
    bool CreateDevice();
    // A lost device: waits until it can be rebuilt, tells the listeners, true. False
    // without a device, while the window is minimized, and when the device is well.
    bool CheckDeviceLost();
    // The listeners are told of the loss (their answer is not acted on); the device goes.
    bool ReleaseDevice();
    // A new device, and the listeners told; false when it cannot be made or a listener
    // fails the notice (the new device goes again).
    bool RecreateDevice();
    // The sample count the antialias option asks for and the adapter offers; 0 for none.
    int32_t GetAntialiasSamples();
    bool IsVsyncWanted();

    bool HasDevice() const { return static_cast<bool>(device_); }
    // The factory's object while a device exists; null otherwise.
    IDirect3D9* GetDirect3D() const { return direct3D_; }

  private:
    bool IsListed(IDXPlugin* listener) const;
    // Calls `tell` for each listener, stopping at the first false; the broadcast's result.
    template <typename Tell> bool Broadcast(Tell tell);
    void DropDevice();
    bool TryCreate(void* window, const std::vector<uint32_t>& behaviours);

    int32_t references_ = 1;
    ID3DFactory* factory_ = nullptr;
    IDirect3D9* direct3D_ = nullptr; // the factory's, never released here
    DeviceObject<IDirect3DDevice9> device_;
    platform::WindowBackend* window_ = nullptr;
    std::vector<IDXPlugin*> listeners_; // no references held, each listed once
    IDXOption* options_ = nullptr;
};
