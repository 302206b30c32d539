// A broker for the host's tests: keeps the host's pointer and records its load, unload
// and the pointer it was given.
#include "Interface.h"
#include "TestTrace.h"

namespace {

GUID storedIid{};
void* storedPointer = nullptr;

__attribute__((constructor)) void OnLoad() {
    TestTrace("Hostcore load");
}
__attribute__((destructor)) void OnUnload() {
    TestTrace("Hostcore unload");
}

} // namespace

ORBISK_EXPORT void SetInterface(const GUID* iid, void* pointer) {
    if (!iid) return;
    storedIid = *iid;
    storedPointer = pointer;
    TestTrace("Hostcore set %p", pointer);
}

ORBISK_EXPORT void* GetInterface(const GUID* iid) {
    return iid && storedPointer && IsEqualGuid(*iid, storedIid) ? storedPointer : nullptr;
}
