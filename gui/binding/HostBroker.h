// The host as the broker library keeps it: the GUI engine's only way to the host.
#pragma once

#include "IMainSystem.h"

#include <string>

// Looked up afresh on every call: the loaded "Hostcore.dll", its export "GetInterface"
// and the host filed under IID_IMainSystem. Borrowed; null when any of them is missing.
IMainSystem* GetMainSystem();

// The host's game folder, ending in a backslash; empty without the broker, the host or
// its IPentarPath.
std::string GetGameFolderString();
