// What the host's GPU tests share: a factory of the fake device, a listener that records
// what it is told, and a device system wired to both and to a headless window.
#pragma once

#include "FakeDirect3D.h"

#include "CDXOption.h"
#include "CDXSystem.h"
#include "ID3DFactory.h"

#include "MessageBoxLog.h"

#include "WindowBackend.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace gpu_test {

class FakeFactory final : public ID3DFactory {
  public:
    explicit FakeFactory(FakeWorld& world) : direct3D(new FakeDirect3D(world)) {}
    ~FakeFactory() { direct3D->Release(); }
    IDirect3D9* Create(int32_t version) override {
        ++calls;
        return version == 9 && !refuse ? direct3D : nullptr;
    }
    FakeDirect3D* direct3D;
    bool refuse = false; // as a factory whose library is missing
    int calls = 0;
};

// Answers as told and logs each notice as "name:notice". A listener that draws clears
// the device's render target to its colour.
class ScriptedListener final : public IDXPlugin {
  public:
    ScriptedListener(std::string name, std::vector<std::string>& told) : name(std::move(name)), told_(told) {}
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    bool IsReady() override { return Tell("ready", ready); }
    bool DrawView() override {
        if (device && draws) device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
        return Tell("draw", draws);
    }
    bool OnDeviceLost() override { return Tell("lost", survivesLoss); }
    bool OnDeviceReset() override { return Tell("reset", survivesReset); }
    bool Shutdown() override {
        if (removeOnShutdown) system->RemoveListener(removeOnShutdown);
        return Tell("shutdown", true);
    }
    bool WantsToDraw() override { return Tell("wants", wants); }

    std::string name;
    bool ready = true, draws = true, survivesLoss = true, survivesReset = true, wants = false;
    D3DCOLOR colour = 0xFF102030;
    IDirect3DDevice9* device = nullptr; // not held
    CDXSystem* system = nullptr;
    IDXPlugin* removeOnShutdown = nullptr;

  private:
    bool Tell(const char* notice, bool answer) {
        told_.push_back(name + ":" + notice);
        return answer;
    }
    std::vector<std::string>& told_;
};

// A device system on the fake factory and a headless window, its options linked.
class GpuRig : public testing::Test {
  protected:
    GpuRig() {
        window = platform::CreateWindowBackend("headless");
        window->Create("gpu", 64, 48);
        system.SetFactory(&factory);
        system.SetWindow(window.get());
        system.SetOptions(&options);
        options.SetSystem(&system);
    }

    // The headless window takes its queued changes (a minimise, a restore).
    void PumpWindow() {
        platform::WindowEvent event;
        while (window->PollEvent(event)) {
        }
    }

    // A listener that outlives the device system, so that a device still held at the end
    // can tell it; not yet added.
    ScriptedListener& Make(const std::string& name) { return listeners.emplace_back(name, told); }

    MessageBoxLog log;
    FakeWorld world;
    FakeFactory factory{world};
    std::unique_ptr<platform::WindowBackend> window;
    std::vector<std::string> told;
    std::deque<ScriptedListener> listeners;
    CDXOption options;
    CDXSystem system;
};

} // namespace gpu_test
