// The version box's text: the game folder's "Version.txt", else the game's version.
#include "VersionBox.h"
#include "CGameVersion.h"

#include "MessageBoxLog.h"
#include "TemporaryFolder.h"

#include "IPentarPath.h"

#include "FilePath.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Checks which text the version box gets and how the box shows it. The fixture points all three
// path getters at one temporary folder, so a test controls the outcome by writing "Version.txt"
// there or leaving it out. The text is computed anew at each call, so one test can rewrite the
// file and ask again.
class GameFolder : public IPentarPath {
  public:
    explicit GameFolder(std::string folder) : folder_(std::move(folder)) {}
    const char* GetGameFolder() override { return folder_.c_str(); }
    const char* GetModuleFolder() override { return folder_.c_str(); }
    const char* GetUserFolder() override { return folder_.c_str(); }

  private:
    std::string folder_;
};

class HostVersionBox : public testing::Test {
  protected:
    void SetUp() override { version_.SetVersion(123); }
    void WriteVersionFile(const std::string& bytes) { scratch_.WriteFile("Version.txt", bytes); }
    std::string Text() { return GetVersionText(paths_, version_); }

    TemporaryFolder scratch_{"host"};
    // Built from scratch_, which must therefore stay declared before it.
    GameFolder paths_{platform::ToSystemPath(scratch_.Path())};
    CGameVersion version_;
};

TEST_F(HostVersionBox, WithoutAFileTheGameVersionIsShown) {
    // The number set in SetUp counts hundredths: 123 is shown as 1.23.
    EXPECT_EQ(Text(), "1.23");
}

TEST_F(HostVersionBox, TheFileIsShownAsStored) {
    WriteVersionFile("Ver 2.0\r\nbuild 7");
    EXPECT_EQ(Text(), "Ver 2.0\r\nbuild 7");
}

TEST_F(HostVersionBox, AnEmptyOrOversizedFileIsIgnored) {
    WriteVersionFile("");
    EXPECT_EQ(Text(), "1.23");
    // 255 bytes are still accepted in full; 300 bytes make the whole file ignored rather than cut
    // short.
    WriteVersionFile(std::string(255, 'v'));
    EXPECT_EQ(Text(), std::string(255, 'v'));
    WriteVersionFile(std::string(300, 'v'));
    EXPECT_EQ(Text(), "1.23");
}

TEST_F(HostVersionBox, BoxShowsCaptionAndVersion) {
    MessageBoxLog log(scratch_.Path("msgbox.log"));
    ShowVersionBox("Game", nullptr, "1.05");
    // The log keeps a box on one line, so each line break in the text appears as a backslash and
    // an "n".
    EXPECT_THAT(log.Lines(), testing::ElementsAre("Game\tGame\\n\\nVersion 1.05"));
}

} // namespace
