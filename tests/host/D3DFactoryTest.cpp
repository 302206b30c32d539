// The GPU factory: the outside library loaded by the host's search only for version 9,
// its object kept, and both let go together.
#include "CD3DFactory.h"

#include "FileContents.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include "FilePath.h"
#include "Module.h"

#include "Direct3D9.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;

const std::string kGpuLibraryFolder = platform::ToSystemPath(HOST_TEST_LIBRARY_DIR) + "\\gpu";
const std::string kEmptyFolder = platform::ToSystemPath(HOST_TEST_LIBRARY_DIR) + "\\none";

class D3DFactory : public testing::Test {
  protected:
    std::vector<std::string> Trace() const { return ReadFileLines(trace_); }

    TemporaryFolder scratch_{"d3d-factory"};
    std::string trace_ = scratch_.Path("trace.log");
    ScopedEnvironment environment_{"HOST_TEST_TRACE", trace_};
};

TEST_F(D3DFactory, OnlyVersionNineLoadsTheLibraryAndTheObjectIsKept) {
    CD3DFactory factory;
    factory.SetFolders("", kGpuLibraryFolder);
    EXPECT_EQ(factory.Create(8), nullptr);
    EXPECT_EQ(platform::FindLoadedModule("Cinderfall"), nullptr) << "nothing is loaded for another version";
    EXPECT_TRUE(Trace().empty());

    IDirect3D9* direct3D = factory.Create(9);
    ASSERT_NE(direct3D, nullptr);
    EXPECT_EQ(factory.Create(9), direct3D);
    EXPECT_NE(platform::FindLoadedModule("Cinderfall"), nullptr);
    factory.Unload();
    EXPECT_EQ(platform::FindLoadedModule("Cinderfall"), nullptr);
    // The object goes before the code that made it.
    EXPECT_THAT(Trace(), ElementsAre("Cinderfall load", "Cinderfall create", "Cinderfall release 0", "Cinderfall unload"));

    // Loaded again on the next call; the destructor lets both go as well.
    {
        CD3DFactory again;
        again.SetFolders(kGpuLibraryFolder, kEmptyFolder);
        EXPECT_NE(again.Create(9), nullptr);
    }
    EXPECT_EQ(Trace().size(), 8u);
    EXPECT_EQ(Trace().back(), "Cinderfall unload");
}

TEST_F(D3DFactory, AMissingLibraryGivesNoObject) {
    CD3DFactory factory;
    factory.SetFolders(kEmptyFolder, kEmptyFolder);
    EXPECT_EQ(factory.Create(9), nullptr);
    EXPECT_EQ(factory.Create(9), nullptr) << "tried again, still missing";
    factory.Unload();
}

} // namespace
