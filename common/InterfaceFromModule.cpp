// CreateInterfaceFromModule through the platform's lookup of loaded modules.
#include "InterfaceFromModule.h"

#include "Module.h"

// Looks up the module, then its export, then calls that export, each step running only when the
// one before succeeded; `creator` is nulled first, so no early return leaves a stale pointer in
// it.
IInterface* CreateInterfaceFromModule(const char* moduleName, const GUID* iid, CreateInterfaceFunction* creator) {
    if (creator) *creator = nullptr;
    if (!moduleName) return nullptr;
    platform::ModuleHandle module = platform::FindLoadedModule(moduleName);
    if (!module) return nullptr;
    auto createInterface =
        reinterpret_cast<CreateInterfaceFunction>(platform::FindExport(module, "CreateInterface"));
    IInterface* object = createInterface ? createInterface(iid) : nullptr;
    if (creator && object) *creator = createInterface;
    return object;
}
