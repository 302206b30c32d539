// The host's search for a library: the -D folder, the game's library folder, the plain name.
#pragma once

#include "Module.h"

#include <string_view>

// Tries, stopping at the first load that succeeds: `folderA` + "\" + name when folderA
// is not empty, `folderB` + "\" + name, then the name alone (the loader's own search,
// which finds the libraries installed beside the program). Null when all fail, and at
// once for a name that would leave the folders (AppendPathInside's rule).
platform::ModuleHandle LoadLibraryFromSearchPath(std::string_view folderA, std::string_view folderB,
                                                 std::string_view name);
