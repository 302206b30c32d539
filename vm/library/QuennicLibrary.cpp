// The Quennic library's exports: its one virtual machine and the entry for outside debuggers.
#include "Interface.h"
#include "PomelVM.h"

namespace {
// Built on first use, destroyed when the library is unloaded.
CPomelVM& TheMachine() {
    static CPomelVM machine;
    return machine;
}
} // namespace

ORBISK_EXPORT IVM* GetInterface() {
    return &TheMachine();
}

ORBISK_EXPORT void* GetDebugInterface(const GUID* iid) {
    return TheMachine().QueryDebugInterface(iid, true);
}
