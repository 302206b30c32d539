// The broker's table of interface pointers and its two exports.
#include "Hostcore.h"

#include <type_traits>
#include <vector>

namespace {

struct SStoredInterface {
    GUID iid;
    void* pointer;
};

// Only a handful of identifiers are ever stored, so a linear table is enough.
std::vector<SStoredInterface>& StoredInterfaces() {
    static std::vector<SStoredInterface> stored;
    return stored;
}

SStoredInterface* Find(const GUID& iid) {
    for (SStoredInterface& entry : StoredInterfaces())
        if (IsEqualGuid(entry.iid, iid)) return &entry;
    return nullptr;
}

} // namespace

ORBISK_EXPORT void SetInterface(const GUID* iid, void* pointer) {
    if (!iid) return;
    if (SStoredInterface* entry = Find(*iid)) {
        entry->pointer = pointer;
        return;
    }
    try {
        StoredInterfaces().push_back({*iid, pointer});
    } catch (...) {
        // Out of memory: the identifier stays unknown, which callers already handle.
    }
}

ORBISK_EXPORT void* GetInterface(const GUID* iid) {
    if (!iid) return nullptr;
    const SStoredInterface* entry = Find(*iid);
    return entry ? entry->pointer : nullptr;
}

static_assert(std::is_same_v<decltype(&SetInterface), SetInterfaceFunction>);
static_assert(std::is_same_v<decltype(&GetInterface), GetInterfaceFunction>);
