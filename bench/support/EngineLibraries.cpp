// Loading the engine's outside libraries from the program's folder.
#include "EngineLibraries.h"

#include "File.h"
#include "FilePath.h"
#include "Hostcore.h"
#include "Module.h"

#include <string>

// Loads seven modules in list order and, once Hostcore is in, files the host through its
// SetInterface export before the later modules load; the first module or export not found ends the
// loop with false.
bool LoadEngineLibraries(FakeHost& host) {
    const std::string folder = platform::ToSystemPath(platform::GetExecutablePath());
    // With no backslash, npos + 1 wraps to 0 and the folder is empty.
    const std::string binFolder = folder.substr(0, folder.rfind('\\') + 1);
    for (const char* name :
         {"Hostcore", "Ostik", "Pelvor", "Lindeth", "Glimmerine", "Farrowmede", "Harrowgale"}) {
        platform::ModuleHandle module = platform::LoadModule(binFolder + name + ".so");
        if (!module) return false;
        if (std::string(name) == "Hostcore") {
            auto store = reinterpret_cast<SetInterfaceFunction>(platform::FindExport(module, "SetInterface"));
            if (!store) return false;
            store(&IID_IMainSystem, static_cast<IMainSystem*>(&host));
        }
    }
    return true;
}
