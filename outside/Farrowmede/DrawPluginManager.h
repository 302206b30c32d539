// CDrawPluginManager: the process's one registry of draw plug-in objects, with its updater
// and drawer.
#pragma once

#include "IDrawPlugin.h"

#include <cstdint>
#include <utility>
#include <vector>

// Parts of the manager: their references are the manager's own, so they count nothing.
class CDrawPluginUpdater final : public IDrawPluginUpdater {
  public:
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    // No plug-in is ever loaded, so a frame has nothing to step.
    void Update() override {}
};

class CDrawPluginDrawer final : public IDrawPluginDrawer {
  public:
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
};

// A static of the library: CreateInterface adds a reference to it; when the last holder
// lets go the registry is emptied, since the objects filed in it belonged to that run.
class CDrawPluginManager final : public IDrawPluginManager {
  public:
    int32_t AddRef() override { return ++references_; }
    int32_t Release() override;
    void* GetInterface(const GUID* iid) override;
    bool RegisterInterface(const GUID* iid, void* object) override;

  private:
    std::vector<std::pair<GUID, void*>>::iterator Find(const GUID& iid);

    int32_t references_ = 0;
    CDrawPluginUpdater updater_;
    CDrawPluginDrawer drawer_;
    std::vector<std::pair<GUID, void*>> registered_;
};
