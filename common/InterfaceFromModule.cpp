// CreateInterfaceFromModule through the platform's lookup of loaded modules.
#include "InterfaceFromModule.h"

#include "Module.h"

IInterface* CreateInterfaceFromModule(const char* moduleName, const GUID* iid) {
    if (!moduleName) return nullptr;
    platform::ModuleHandle module = platform::FindLoadedModule(moduleName);
    if (!module) return nullptr;
    auto createInterface =
        reinterpret_cast<CreateInterfaceFunction>(platform::FindExport(module, "CreateInterface"));
    return createInterface ? createInterface(iid) : nullptr;
}
