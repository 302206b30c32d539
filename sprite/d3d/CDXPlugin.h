// CDXPlugin: the sprite engine's listener on the host's GPU device: the host calls it to
// draw the view and to say that the device is lost, back or going.
#pragma once

#include "D3DView.h"
#include "IDXSystem.h"
#include "IMainSystem.h"

class CDXPlugin final : public IDXPlugin {
  public:
    // `host` is the host as the broker library gives it.
    CDXPlugin(D3DView& view, IMainSystem* host) : view_(view), host_(host) {}

    int32_t AddRef() override { return ++references_; }
    // At 0 shuts down and deletes itself.
    int32_t Release() override;
    bool IsReady() override { return true; }
    // False, with the message shown, when the view cannot be drawn.
    bool DrawView() override;
    bool OnDeviceLost() override;
    bool OnDeviceReset() override;
    // Lets the view's resources and the device go and leaves the host's listeners; true.
    bool Shutdown() override;
    bool WantsToDraw() override { return true; }

    // Joins the host's listeners and takes the device; false when the host has no GPU
    // system, refuses the listener or has no device to give.
    bool Register();
    // The host's device options, asked for once; null when it has none.
    IDXOption* HostDXOption();

  private:
    ~CDXPlugin() = default;
    bool FindHostDXSystem();

    int32_t references_ = 1;
    IDXSystem* dxSystem_ = nullptr; // borrowed from the host
    IDXOption* dxOption_ = nullptr; // borrowed from the host
    bool askedForOption_ = false;
    bool registered_ = false;
    D3DView& view_;
    IMainSystem* host_;
};
