// Reaching the host through the broker library.
#include "HostBroker.h"

#include "Hostcore.h"
#include "IPentarPath.h"
#include "Module.h"

// Reaches the host through the broker module's exported lookup function and, from the host, the
// game folder. Nothing is cached, so a module unloaded in the meantime is noticed at the next
// call.
IMainSystem* GetMainSystem() {
    platform::ModuleHandle broker = platform::FindLoadedModule("Hostcore.dll");
    if (!broker) return nullptr;
    auto get = reinterpret_cast<GetInterfaceFunction>(platform::FindExport(broker, "GetInterface"));
    return get ? static_cast<IMainSystem*>(get(&IID_IMainSystem)) : nullptr;
}

std::string GetGameFolderString() {
    IMainSystem* host = GetMainSystem();
    auto* paths = host ? static_cast<IPentarPath*>(host->GetInterface(&IID_IPentarPath)) : nullptr;
    const char* folder = paths ? paths->GetGameFolder() : nullptr;
    return folder ? folder : "";
}
