// The three places a library is looked for.
#include "LibrarySearch.h"

#include "PathText.h"

#include <string>

platform::ModuleHandle LoadLibraryFromSearchPath(std::string_view folderA, std::string_view folderB,
                                                 std::string_view name) {
    // A name from the configuration may name a subfolder, never a place outside the
    // folders searched (nor, by the loader's own search, anywhere else).
    if (!StaysInside(name)) return nullptr;
    auto inFolder = [name](std::string_view folder) {
        std::string path(folder);
        AppendPath(path, name);
        return path;
    };
    if (!folderA.empty())
        if (platform::ModuleHandle module = platform::LoadModule(inFolder(folderA))) return module;
    if (platform::ModuleHandle module = platform::LoadModule(inFolder(folderB))) return module;
    return platform::LoadModule(name);
}
