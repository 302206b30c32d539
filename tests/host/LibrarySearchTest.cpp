// The order of the library search: the -D folder, then the game's library folder.
#include "LibrarySearch.h"

#include "FilePath.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <string>

namespace {

const std::string kLibraries = platform::ToSystemPath(HOST_TEST_LIBRARY_DIR);
const std::string kSubFolder = kLibraries + "\\sub";
const std::string kEmptyFolder = kLibraries + "\\none";

// The file the loader took the library from.
std::string LoadedFrom(platform::ModuleHandle module) {
    link_map* map = nullptr;
    if (!module || dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map) return "(not loaded)";
    return platform::ToSystemPath(map->l_name);
}

struct SearchCase {
    const std::string* folderA;
    const std::string* folderB;
    const std::string* expectedFolder;
};

TEST(HostLibrarySearch, TheFirstFolderHoldingTheLibraryWins) {
    const std::string none;
    const SearchCase cases[] = {
        {&kSubFolder, &kLibraries, &kSubFolder},
        {&none, &kLibraries, &kLibraries},
        {&kEmptyFolder, &kSubFolder, &kSubFolder},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(*c.folderA + " | " + *c.folderB);
        platform::ModuleHandle module = LoadLibraryFromSearchPath(*c.folderA, *c.folderB, "CountA.dll");
        EXPECT_EQ(LoadedFrom(module), *c.expectedFolder + "\\CountA.so");
        platform::FreeModule(module);
    }
}

TEST(HostLibrarySearch, NullWhenNoPlaceHoldsIt) {
    EXPECT_EQ(LoadLibraryFromSearchPath(kEmptyFolder, kEmptyFolder, "NoSuchLibrary.dll"), nullptr);
}

// The library exists at each of these places, but the names lead out of the folders.
TEST(HostLibrarySearch, ANameThatLeavesTheFoldersLoadsNothing) {
    platform::ModuleHandle inside = LoadLibraryFromSearchPath(kSubFolder, kSubFolder, ".\\CountA.dll");
    EXPECT_EQ(LoadedFrom(inside), kSubFolder + "\\.\\CountA.so"); // the folder itself: inside
    platform::FreeModule(inside);
    for (const std::string& name : {std::string("..\\CountA.dll"), std::string("../CountA.dll"),
                                    kLibraries + "\\CountA.dll"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadLibraryFromSearchPath(kSubFolder, kSubFolder, name), nullptr);
    }
}

} // namespace
