// Handing the host's IMainSystem to the broker library, where the engines fetch it.
#pragma once

#include "IMainSystem.h"

#include "Module.h"

#include <string_view>

// Loads the broker with the library search and stores `system` with its "SetInterface".
// False, with nothing shown, when the library or the export is missing: the host runs
// without a broker then. `module` keeps the library until the host ends.
bool RegisterHostcore(std::string_view folderA, platform::ModuleHandle& module, std::string_view folderB,
                      IMainSystem* system);
