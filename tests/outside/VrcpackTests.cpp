// The archive packer run as a program: what a folder becomes, and the folders it refuses.
#include "BuiltFiles.h"
#include "FileContents.h"
#include "IVRCArchive.h"
#include "OutsideInterface.h"
#include "ProgramLaunch.h"
#include "TemporaryFolder.h"
#include "platform/Encoding.h"
#include "platform/FilePath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

using namespace std::chrono_literals;

// Runs the built vrcpack program as a child process and judges it by its exit status and by
// reading the result back through an archive object from Ambrel.so. Each test writes input folders
// below a temporary folder, packs them, then loads entries or looks at the file on disk. One
// archive object is opened on two archives in turn, so expectations refer to the latest Open. The
// program gets host paths, the archive object gets system paths.
class OutsideVrcpack : public ::testing::Test {
  protected:
    int Pack(std::vector<std::string> options) {
        std::vector<std::string> arguments{BuiltFilePath("vrcpack")};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return LaunchAndWait({arguments}, 30s);
    }
    // Releases the memory object once its bytes are copied, so a loaded entry can be checked in
    // one expression. A null result becomes a text that no test expects, so the check fails
    // instead of crashing.
    std::string Text(IMemory* memory) {
        if (!memory) return "<null>";
        std::string text(reinterpret_cast<const char*>(memory->GetBuffer()), size_t(memory->GetSize()));
        memory->Release();
        return text;
    }

    TemporaryFolder folder_{"orbisk-vrcpack"};
    COutsideObject<IVRCArchive> archive_{"Ambrel.so", IID_IVRCArchive};
};

TEST_F(OutsideVrcpack, PacksAFolderByNumberAndByName) {
    folder_.WriteFile("in/CG00012.png", std::string(4000, 'p'));
    folder_.WriteFile("in/CG7.bmp", "seven");
    folder_.WriteFile("in/sp/CG00013.bmp", "mask");
    folder_.WriteFile("in/タイトル.swf", "swf bytes");
    folder_.WriteFile("in/readme", "no number");
    ASSERT_EQ(Pack({folder_.Path("in"), folder_.Path("CG.vrc")}), 0);

    ASSERT_TRUE(archive_->Open(platform::ToSystemPath(folder_.Path("CG.vrc")).c_str()));
    EXPECT_TRUE(archive_->IsRebuilt());
    EXPECT_EQ(Text(archive_->Load(12)), std::string(4000, 'p'));
    EXPECT_EQ(Text(archive_->Load(7)), "seven");
    EXPECT_EQ(Text(archive_->Load(13)), "mask");
    EXPECT_EQ(Text(archive_->LoadByName("sp\\CG00013.bmp")), "mask");
    EXPECT_EQ(Text(archive_->LoadByName(platform::Utf8ToCp932("タイトル.swf").c_str())), "swf bytes");
    EXPECT_EQ(Text(archive_->LoadByName("README")), "no number");
    // The title and readme entries have no number and must not turn up under number 0.
    EXPECT_FALSE(archive_->Exists(0));

    ASSERT_EQ(Pack({"--not-rebuilt", "--store", folder_.Path("in"), folder_.Path("draft.vrc")}), 0);
    ASSERT_TRUE(archive_->Open(platform::ToSystemPath(folder_.Path("draft.vrc")).c_str()));
    EXPECT_FALSE(archive_->IsRebuilt());
    EXPECT_EQ(Text(archive_->Load(12)), std::string(4000, 'p'));
    // The 4000 equal bytes shrink well when compressed, so the archive made with --store has to be
    // the larger one.
    EXPECT_GT(std::filesystem::file_size(folder_.Path("draft.vrc")),
              std::filesystem::file_size(folder_.Path("CG.vrc")));
}

TEST_F(OutsideVrcpack, RefusesFoldersItCannotPackAndKeepsTheOldArchive) {
    folder_.WriteFile("old.vrc", "previous archive");
    folder_.WriteFile("twice/CG0001.png", "a");
    // CG0001 and CG01 both mean number 1, so this folder holds one number twice.
    folder_.WriteFile("twice/CG01.bmp", "b");
    folder_.WriteFile("case/a.png", "a");
    folder_.WriteFile("case/A.PNG", "b");
    folder_.WriteFile("huge/CG9999999999.png", "c");
    folder_.WriteFile("endless/CG000000000000000000000000000001.png", "d");
    folder_.WriteFile("zero/CG00000.png", "e");
    for (const char* in : {"twice", "case", "huge", "endless", "zero", "missing"}) {
        SCOPED_TRACE(in);
        EXPECT_EQ(Pack({folder_.Path(in), folder_.Path("old.vrc")}), 1);
        EXPECT_EQ(folder_.ReadFile("old.vrc"), "previous archive");
    }
    // Status 2 marks a wrong command line, here a missing output name and then an unknown option;
    // 1 marks a folder that could not be packed.
    EXPECT_EQ(Pack({folder_.Path("twice")}), 2);
    EXPECT_EQ(Pack({"--fast", folder_.Path("twice"), folder_.Path("x.vrc")}), 2);
}

} // namespace
