// Loading the engine's outside libraries from the build's bin folder.
#include "EngineModules.h"

#include "BuiltFiles.h"
#include "FilePath.h"
#include "Hostcore.h"

#include <gtest/gtest.h>

#include <algorithm>

EngineModules::EngineModules(FakeHost& host, const std::vector<std::string>& leftOut,
                             const std::vector<std::string>& added) {
    // Hostcore comes first so that its SetInterface call has run before the next library is
    // loaded; names from added load last.
    std::vector<std::string> names = {"Hostcore",   "Ostik",      "Pelvor", "Lindeth", "Glimmerine",
                                      "Farrowmede", "Harrowgale", "Ambrel", "Quistal"};
    names.insert(names.end(), added.begin(), added.end());
    for (const std::string& name : names) {
        // This check covers added names too, so a name in both lists is skipped.
        if (std::find(leftOut.begin(), leftOut.end(), name) != leftOut.end()) continue;
        platform::ModuleHandle module =
            platform::LoadModule(platform::ToSystemPath(BuiltFilePath(name + ".so")));
        if (!module) {
            // Fails the test but lets the remaining libraries load; the null handle stays out of
            // modules_, so the destructor never frees it.
            ADD_FAILURE() << name << ": " << platform::LastModuleError();
            continue;
        }
        modules_.push_back(module);
        if (name == "Hostcore") {
            auto store = reinterpret_cast<SetInterfaceFunction>(platform::FindExport(module, "SetInterface"));
            EXPECT_NE(store, nullptr);
            // EXPECT_NE does not stop the constructor, hence the second null check.
            if (store) store(&IID_IMainSystem, static_cast<IMainSystem*>(&host));
        }
    }
}

EngineModules::~EngineModules() {
    // Frees in reverse load order, so Hostcore goes after the libraries loaded later.
    for (auto module = modules_.rbegin(); module != modules_.rend(); ++module)
        platform::FreeModule(*module);
}
