// CDrawD3DPluginManager: the registry through which outside code attaches its own GPU
// drawing to a sprite of the scene.
#pragma once

#include "D3DView.h"
#include "IDrawD3DPluginManager.h"
#include "SpriteTable.h"

// A member of the engine core: it counts, but the core alone ends it.
class CDrawD3DPluginManager final : public IDrawD3DPluginManager {
  public:
    CDrawD3DPluginManager(SpriteTable& table, D3DView& view) : table_(table), view_(view) {}
    CDrawD3DPluginManager(const CDrawD3DPluginManager&) = delete;
    CDrawD3DPluginManager& operator=(const CDrawD3DPluginManager&) = delete;

    int32_t AddRef() override { return ++references_; }
    // The new count, never below 0.
    int32_t Release() override;
    bool Attach(int32_t nSP, IInterface* plugin) override;
    bool Detach(int32_t nSP) override;
    bool DetachAll(IInterface* plugin) override;
    bool IsAttached(int32_t nSP) override;

  private:
    int32_t references_ = 1;
    SpriteTable& table_;
    D3DView& view_;
};
