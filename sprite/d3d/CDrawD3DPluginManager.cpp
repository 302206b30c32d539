// CDrawD3DPluginManager: attaching and detaching sprite plug-ins.
#include "CDrawD3DPluginManager.h"

#include "RefCounted.h"

int32_t CDrawD3DPluginManager::Release() {
    --references_;
    return references_ > 0 ? references_ : 0;
}

// Without a plug-in object nothing is attached: Detach is the way to let one go.
bool CDrawD3DPluginManager::Attach(int32_t nSP, IInterface* plugin) {
    SpriteRecord* record = table_.FindSprite(nSP);
    if (!record || !plugin) return false;
    plugin->AddRef();
    ReleaseInterface(record->d3dPlugin);
    record->d3dPlugin = plugin;
    return true;
}

bool CDrawD3DPluginManager::Detach(int32_t nSP) {
    SpriteRecord* record = table_.FindSprite(nSP);
    if (!record) return false;
    ReleaseInterface(record->d3dPlugin);
    return true;
}

bool CDrawD3DPluginManager::DetachAll(IInterface* plugin) {
    if (!plugin) return true;
    table_.scene.DetachPlugin(plugin);
    table_.backScene.DetachPlugin(plugin);
    view_.DetachPlugin(plugin);
    return true;
}

bool CDrawD3DPluginManager::IsAttached(int32_t nSP) {
    const SpriteRecord* record = table_.FindSprite(nSP);
    return record && record->d3dPlugin;
}
