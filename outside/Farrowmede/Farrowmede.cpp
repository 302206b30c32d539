// The draw plug-in manager library's export: the one manager, with a new reference.
#include "DrawPluginManager.h"

#include <type_traits>

namespace {
CDrawPluginManager manager;
}

ORBISK_EXPORT IInterface* CreateInterface(const GUID* iid) {
    if (!iid || !IsEqualGuid(*iid, IID_IDrawPluginManager)) return nullptr;
    manager.AddRef();
    return &manager;
}

static_assert(std::is_same_v<decltype(&CreateInterface), CreateInterfaceFunction>);
