// A broker for the host's tests: keeps the host's pointer and records its load, unload
// and the pointer it was given.
#include "Interface.h"
#include "TraceLine.h"

namespace {

GUID storedIid{};
void* storedPointer = nullptr;

__attribute__((constructor)) void OnLoad() {
    AppendTraceLine("HOST_TEST_TRACE", "Hostcore load");
}
__attribute__((destructor)) void OnUnload() {
    AppendTraceLine("HOST_TEST_TRACE", "Hostcore unload");
}

} // namespace

ORBISK_EXPORT void SetInterface(const GUID* iid, void* pointer) {
    if (!iid) return;
    storedIid = *iid;
    storedPointer = pointer;
    AppendTraceLine("HOST_TEST_TRACE", "Hostcore set %p", pointer);
}

ORBISK_EXPORT void* GetInterface(const GUID* iid) {
    return iid && storedPointer && IsEqualGuid(*iid, storedIid) ? storedPointer : nullptr;
}
