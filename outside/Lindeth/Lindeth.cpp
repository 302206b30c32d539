// The graphics operations library's export.
#include "Graph.h"

#include <new>
#include <type_traits>

// Creates a new graphics object for one identifier; any other, null or failed allocation gives
// null.
ORBISK_EXPORT IInterface* CreateInterface(const GUID* iid) {
    if (!iid || !IsEqualGuid(*iid, IID_IGraph3)) return nullptr;
    return new (std::nothrow) CGraph;
}

static_assert(std::is_same_v<decltype(&CreateInterface), CreateInterfaceFunction>);
