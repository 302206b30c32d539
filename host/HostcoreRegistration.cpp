// Registering the host with the broker library.
#include "HostcoreRegistration.h"

#include "Hostcore.h"
#include "LibrarySearch.h"

bool RegisterHostcore(std::string_view folderA, platform::ModuleHandle& module, std::string_view folderB,
                      IMainSystem* system) {
    // Stored in the caller's variable at once, so the library stays loaded and reachable even when
    // the export turns out to be missing.
    module = LoadLibraryFromSearchPath(folderA, folderB, "Hostcore");
    if (!module) return false;
    auto setInterface = reinterpret_cast<SetInterfaceFunction>(platform::FindExport(module, "SetInterface"));
    if (!setInterface) return false;
    // The identifier tells the broker which interface the untyped pointer stands for.
    setInterface(&IID_IMainSystem, system);
    return true;
}
