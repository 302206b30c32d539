// CDrawPluginManager: a short list searched by identifier.
#include "DrawPluginManager.h"

#include <algorithm>
#include <new>

// The registry files plain pointers under identifiers and takes no reference on them, so whoever
// registers an object must keep it alive. GetInterface tries the manager's own updater and drawer
// before the list, so an entry filed under either of their identifiers is not returned. Entries
// last until Release brings the count to zero; a Release at zero changes nothing.
int32_t CDrawPluginManager::Release() {
    if (references_ == 0) return 0;
    if (--references_ == 0) registered_.clear();
    return references_;
}

std::vector<std::pair<GUID, void*>>::iterator CDrawPluginManager::Find(const GUID& iid) {
    return std::find_if(registered_.begin(), registered_.end(),
                        [&](const auto& entry) { return entry.first == iid; });
}

void* CDrawPluginManager::GetInterface(const GUID* iid) {
    if (!iid) return nullptr;
    if (*iid == IID_IDrawPluginUpdater) return static_cast<IDrawPluginUpdater*>(&updater_);
    if (*iid == IID_IDrawPluginDrawer) return static_cast<IDrawPluginDrawer*>(&drawer_);
    auto found = Find(*iid);
    return found == registered_.end() ? nullptr : found->second;
}

bool CDrawPluginManager::RegisterInterface(const GUID* iid, void* object) {
    if (!iid || !object) return false;
    auto found = Find(*iid);
    if (found != registered_.end()) {
        // Registering again replaces the pointer, which keeps one entry per identifier.
        found->second = object;
        return true;
    }
    try {
        registered_.emplace_back(*iid, object);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
