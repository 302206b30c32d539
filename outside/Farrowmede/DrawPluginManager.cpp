// CDrawPluginManager: a short list searched by identifier.
#include "DrawPluginManager.h"

#include <algorithm>

int32_t CDrawPluginManager::Release() {
    if (references_ == 0) return 0;
    if (--references_ == 0) registered_.clear();
    return references_;
}

void* CDrawPluginManager::GetInterface(const GUID* iid) {
    if (!iid) return nullptr;
    if (*iid == IID_IDrawPluginUpdater) return static_cast<IDrawPluginUpdater*>(&updater_);
    if (*iid == IID_IDrawPluginDrawer) return static_cast<IDrawPluginDrawer*>(&drawer_);
    auto found = std::find_if(registered_.begin(), registered_.end(), [&](const auto& entry) { return entry.first == *iid; });
    return found == registered_.end() ? nullptr : found->second;
}

bool CDrawPluginManager::RegisterInterface(const GUID* iid, void* object) {
    if (!iid || !object) return false;
    auto found = std::find_if(registered_.begin(), registered_.end(), [&](const auto& entry) { return entry.first == *iid; });
    if (found != registered_.end()) {
        found->second = object;
        return true;
    }
    registered_.emplace_back(*iid, object);
    return true;
}
