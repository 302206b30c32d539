// The three places a library is looked for.
#include "LibrarySearch.h"

#include <string>

platform::ModuleHandle LoadLibraryFromSearchPath(std::string_view folderA, std::string_view folderB,
                                                 std::string_view name) {
    // The separator is added whether or not the folder ends in one: a doubled one still
    // names the same file.
    auto inFolder = [name](std::string_view folder) {
        return std::string(folder) + "\\" + std::string(name);
    };
    if (!folderA.empty())
        if (platform::ModuleHandle module = platform::LoadModule(inFolder(folderA))) return module;
    if (platform::ModuleHandle module = platform::LoadModule(inFolder(folderB))) return module;
    return platform::LoadModule(name);
}
