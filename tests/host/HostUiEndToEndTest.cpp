// The host's menus, full screen, dialogs, volume channels and screenshots, end to end:
// bin/Orbisk headless with a test VM that posts commands and keys as the menu and the
// user would, and calls the host's interfaces as a game's libraries do.
#include "BuiltFiles.h"
#include "ChildEnvironment.h"
#include "FileContents.h"
#include "HeadlessRun.h"
#include "ProgramLaunch.h"
#include "TemporaryFolder.h"

#include "Encoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <jpeglib.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* kRestartQuestion = "UiGame\t『UiGame』を再起動しますか？\\n\\n※セーブされていないデータは失われます";
constexpr const char* kCloseQuestion = "UiGame\t『UiGame』を終了しますか？\\n\\n※セーブされていないデータは失われます";
constexpr int kAltF4 = 61, kAltEnter = 40, kAltS = 22, kAltR = 21; // SDL scancodes

struct Bmp {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    // R, G, B of a pixel, rows stored bottom-up.
    uint32_t At(int x, int y) const {
        const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
        const uint8_t* p = &bytes[54 + row * static_cast<size_t>(height - 1 - y) + static_cast<size_t>(x) * 3];
        return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
};

Bmp ReadBmp(const fs::path& path) {
    Bmp bmp;
    bmp.bytes = ReadFileByteValues(path);
    if (bmp.bytes.size() < 54) return bmp;
    bmp.width = bmp.bytes[18] | (bmp.bytes[19] << 8);
    bmp.height = bmp.bytes[22] | (bmp.bytes[23] << 8);
    return bmp;
}

class HostUiEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(game_);
        SetHeadlessRun(environment_, scratch_);
        Set("ORBISK_FRAME_DUMP", scratch_.Path("frame.bmp"));
        Set("HOST_UI_TRACE", scratch_.Path("trace.log"));
        WriteIni(640, 480, "");
    }

    void Set(const std::string& name, const std::string& value) { environment_.Set(name, value); }

    void WriteIni(int width, int height, const std::string& more) {
        WriteFileBytes(game_ / "Orbisk.ini",
                       platform::Utf8ToCp932("GameName = \"UiGame\"\nBootName = \"HostUiTest\"\nViewWidth = " +
                                             std::to_string(width) + "\nViewHeight = " + std::to_string(height) +
                                             "\n" + more));
    }

    // Runs the script; the exit code.
    int Run(const std::string& script) {
        Set("HOST_UI_VM", script);
        return LaunchAndWait({.arguments = {BuiltFilePath("Orbisk"), std::string("-D=") + HOST_UI_TEST_VM_DIR,
                                            game_.string()},
                              .environment = environment_.Entries()},
                             std::chrono::minutes(1));
    }

    std::vector<std::string> Boxes() const { return HeadlessRunBoxes(scratch_); }
    std::vector<std::string> Trace() const { return ReadFileLines(scratch_.Path("trace.log")); }
    fs::path UserFolder() const { return scratch_.Path("Documents/Veldrane/UiGame"); }
    fs::path SaveFolder() const { return UserFolder() / "SaveData"; }

    TemporaryFolder scratch_{"host-ui"};
    fs::path game_ = scratch_.Path("game");
    ChildEnvironment environment_;
};

TEST_F(HostUiEndToEnd, CommandsOutsideTheTablesDoNothing) {
    // 40001 and 40030 lie outside the menu table, 40003 inside it names nothing, 40004 is
    // no accelerator, and a high word of 2 names no table; 40030-40035 are the eleventh
    // and later plug-ins' items.
    EXPECT_EQ(Run("command:40001;command:40003;command:40030;command:40035;command:65576;command:171076;pump"), 0);
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_EQ(Trace().back(), "pump full=0 view=0,0");
}

TEST_F(HostUiEndToEnd, RestartAndCloseAskAndActOnlyOnYes) {
    Set("ORBISK_MSGBOX_ANSWER", "no");
    EXPECT_EQ(Run("command:40006;key:" + std::to_string(kAltR) + ";command:40008;key:" + std::to_string(kAltF4) +
                  ";pump"),
              0);
    EXPECT_THAT(Boxes(), ElementsAre(kRestartQuestion, kRestartQuestion, kCloseQuestion, kCloseQuestion));
    // Nothing ended: the pump still runs after every question.
    for (const std::string& line : Trace())
        EXPECT_THAT(line, testing::Not(testing::HasSubstr("pump ended")));

    Set("ORBISK_MSGBOX_ANSWER", "yes");
    fs::remove(HeadlessRunBoxLog(scratch_));
    fs::remove(scratch_.Path("trace.log"));
    EXPECT_EQ(Run("command:40008;pump"), 0);
    EXPECT_THAT(Boxes(), ElementsAre(kCloseQuestion));
    EXPECT_THAT(Trace().front(), testing::HasSubstr("pump ended"));
}

TEST_F(HostUiEndToEnd, TheVersionCommandShowsTheGameNameAndVersion) {
    EXPECT_EQ(Run("command:40018"), 0);
    EXPECT_THAT(Boxes(), ElementsAre("UiGame\tUiGame\\n\\nVersion 1.00"));
}

TEST_F(HostUiEndToEnd, FullScreenTakesTheSmallestModeThatHoldsTheViewAndFillsIt) {
    EXPECT_EQ(Run("key:" + std::to_string(kAltEnter) + ";fill:FF0000"), 0);
    EXPECT_THAT(Trace(), ElementsAre("key:40 full=1 view=80,60", "fill:FF0000 full=1 view=80,60"));
    // The frame dump is taken before the desktop gets its mode back. The mode is larger
    // than the view, so the GPU device magnifies the view over the whole screen.
    const Bmp frame = ReadBmp(scratch_.Path("frame.bmp"));
    ASSERT_EQ(frame.width, 800);
    ASSERT_EQ(frame.height, 600);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{79, 60}, std::pair{400, 300}, std::pair{780, 580}})
        EXPECT_EQ(frame.At(x, y), 0xFF0000u) << x << "," << y;
    EXPECT_TRUE(Boxes().empty());
    // The next start enters full screen again.
    const std::vector<uint8_t> settings = ReadFileByteValues(SaveFolder() / "WindowSetting.sav");
    ASSERT_EQ(settings.size(), 48u);
    EXPECT_EQ(std::vector<uint8_t>(settings.begin() + 28, settings.begin() + 32), (std::vector<uint8_t>{1, 0, 0, 0}));
    fs::remove(scratch_.Path("trace.log"));
    EXPECT_EQ(Run("pump;command:40002"), 0);
    EXPECT_THAT(Trace(), ElementsAre("pump full=1 view=80,60", "command:40002 full=0 view=0,0"));
}

TEST_F(HostUiEndToEnd, KeepingTheDesktopModeCoversTheDesktop) {
    EXPECT_EQ(Run("setting:0=1;command:40002;fill:00FF00;setting:0=0"), 0);
    // Turning the setting off in full screen leaves and comes back in a mode of its own.
    EXPECT_THAT(Trace(), ElementsAre("setting:0=1 full=0 view=0,0", "command:40002 full=1 view=640,300",
                                     "fill:00FF00 full=1 view=640,300", "setting:0=0 full=1 view=80,60"));
    // Closed in full screen with the setting off: the next start is in a mode of its own.
    fs::remove(SaveFolder() / "WindowSetting.sav");
    EXPECT_EQ(Run("setting:0=1;command:40002;fill:00FF00"), 0);
    const Bmp frame = ReadBmp(scratch_.Path("frame.bmp"));
    EXPECT_EQ(frame.width, 1920);
    EXPECT_EQ(frame.height, 1080);
    EXPECT_EQ(frame.At(640, 300), 0x00FF00u);
}

TEST_F(HostUiEndToEnd, AViewLargerThanEveryModeStaysInAWindowAndKeepsPresenting) {
    WriteIni(2000, 1200, "");
    EXPECT_EQ(Run("command:40002;fill:0000FF"), 0);
    EXPECT_THAT(Boxes(), ElementsAre("UiGame\t画面モード(2000, 1200, 32 bpp)への切り替えに失敗しました",
                                     "UiGame\tフルスクリーンへの切り替えに失敗しました"));
    EXPECT_THAT(Trace(), ElementsAre("command:40002 full=0 view=0,0", "fill:0000FF full=0 view=0,0"));
    // Not a frozen picture: the frame presented after the failure is the one shown.
    const Bmp frame = ReadBmp(scratch_.Path("frame.bmp"));
    ASSERT_EQ(frame.width, 2000);
    EXPECT_EQ(frame.At(1000, 600), 0x0000FFu);
}

class HostUiWebLink : public HostUiEndToEnd {
  protected:
    void SetUp() override {
        HostUiEndToEnd::SetUp();
        // A browser that only writes down what it was given.
        const fs::path bin = scratch_.Path("bin");
        fs::create_directories(bin);
        WriteFileBytes(bin / "xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" +
                                             scratch_.Path("opened.log") + "\"\n");
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        Set("PATH", bin.string() + ":/usr/bin:/bin");
    }
    std::vector<std::string> Opened() const { return ReadFileLines(scratch_.Path("opened.log")); }
};

TEST_F(HostUiWebLink, WebAddressesAskAndOpenOnOk) {
    EXPECT_EQ(Run("web:HTTPS://example.com/a b;web:http://example.com/"), 0);
    EXPECT_THAT(Boxes(), ElementsAre("インターネット接続確認\tHTTPS://example.com/a b\\nインターネットに接続します。よろしいですか？",
                                     "インターネット接続確認\thttp://example.com/\\nインターネットに接続します。よろしいですか？"));
    // Started without a shell: the address is one argument, spaces and all.
    for (int i = 0; i < 50 && Opened().size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_THAT(Opened(), testing::UnorderedElementsAre("HTTPS://example.com/a b", "http://example.com/"));
}

TEST_F(HostUiWebLink, AnythingElseAndEveryOtherAnswerOpenNothing) {
    const struct {
        const char* answer;
        const char* script;
        size_t boxes;
    } cases[] = {
        {"ok", "web:readme.txt;web:file:///etc/passwd;web:javascript:alert(1);web:http:/x;web:", 0},
        {"cancel", "web:https://example.com/", 1},
        {"1010", "web:https://example.com/", 1},      // the cancel button
        {"1011,1010", "web:https://example.com/", 1}, // copy, then cancel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        fs::remove(HeadlessRunBoxLog(scratch_));
        Set("ORBISK_MSGBOX_ANSWER", c.answer);
        EXPECT_EQ(Run(c.script), 0);
        EXPECT_EQ(Boxes().size(), c.boxes);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_THAT(Opened(), IsEmpty());
}

TEST_F(HostUiEndToEnd, VolumesAreSavedAtTheClose) {
    WriteIni(64, 48, "VolumeValancer[0] = \"BGM\", 80\nVolumeValancer[1] = \"SE\", -1\nDefaultVolumeRate = 70\n");
    EXPECT_EQ(Run("volume:1=150;volume:70=5"), 0);
    EXPECT_EQ(ReadFileByteValues(SaveFolder() / "Volume.sav"), (std::vector<uint8_t>{0, 2, 80, 0, 0, 100, 0, 0}));
    // Read back at the next start; a file in the user folder itself is read first.
    WriteFileBytes(UserFolder() / "Volume.sav", std::vector<uint8_t>{0, 2, 33, 1, 0, 44, 0, 0});
    EXPECT_EQ(Run(""), 0);
    EXPECT_EQ(ReadFileByteValues(SaveFolder() / "Volume.sav"), (std::vector<uint8_t>{0, 2, 33, 1, 0, 44, 0, 0}));
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_F(HostUiEndToEnd, AVolumeFileThatCannotBeWrittenIsReported) {
    WriteIni(64, 48, "VolumeValancer[0] = \"BGM\", 80\n");
    // The save-data folder cannot be made: a file holds its name.
    WriteFileBytes(SaveFolder(), "not a folder");
    EXPECT_EQ(Run(""), 0);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_THAT(Boxes().front(), testing::MatchesRegex("UiGame\t【 .*SaveData\\\\Volume\\.sav 】の保存に失敗しました"));
}

// The screenshot folder's files with this extension.
std::vector<fs::path> Screenshots(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == extension) files.push_back(entry.path());
    return files;
}

TEST_F(HostUiEndToEnd, ScreenshotsAsBmpAndJpegRememberTheirType) {
    WriteIni(801, 600, "");
    Set("ORBISK_MSGBOX_ANSWER", "ok");
    EXPECT_EQ(Run("fill:102030;key:" + std::to_string(kAltS)), 0);
    const std::vector<fs::path> bmps = Screenshots(UserFolder() / "Screenshot", ".bmp");
    ASSERT_EQ(bmps.size(), 1u);
    EXPECT_EQ(fs::file_size(bmps[0]), 1442454u);
    EXPECT_EQ(ReadBmp(bmps[0]).At(400, 300), 0x102030u);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_THAT(Boxes()[0], testing::MatchesRegex("名前を付けて保存\t.*Screenshot\\\\UiGame_[0-9]{8}_[0-9]{6}\\.bmp"));
    EXPECT_THAT(Boxes()[1], testing::StartsWith("UiGame\tスクリーンショットを保存しました\\n【 "));
    EXPECT_EQ(ReadFileBytes(SaveFolder() / "ScreenshotSaveType.sav"), std::string("SST\0\0\0\0\0\0\0\0\0", 12));

    // A type file saying JPEG offers a .jpg name.
    WriteFileBytes(SaveFolder() / "ScreenshotSaveType.sav", std::string("SST\0\0\0\0\0\1\0\0\0", 12));
    EXPECT_EQ(Run("command:40004"), 0);
    const std::vector<fs::path> jpegs = Screenshots(UserFolder() / "Screenshot", ".jpg");
    ASSERT_EQ(jpegs.size(), 1u);
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    const std::string jpeg = ReadFileBytes(jpegs[0]);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    EXPECT_EQ(info.image_width, 801u);
    EXPECT_EQ(info.image_height, 600u);
    EXPECT_EQ(info.comp_info[0].h_samp_factor, 2);
    EXPECT_EQ(info.comp_info[0].v_samp_factor, 2);
    jpeg_destroy_decompress(&info);
}

TEST_F(HostUiEndToEnd, ABadTypeFileMeansBmpAndCancelWritesNothing) {
    const std::string badFiles[] = {
        std::string("SST\0\0\0\0\0\2\0\0\0", 12), // type 2
        std::string("SST\0\1\0\0\0\1\0\0\0", 12), // version 1
        std::string("SST\0\0\0\0\0\1\0", 10),     // short
        std::string("SSX\0\0\0\0\0\1\0\0\0", 12), // another tag
    };
    Set("ORBISK_MSGBOX_ANSWER", "cancel");
    for (const std::string& bad : badFiles) {
        fs::remove(HeadlessRunBoxLog(scratch_));
        WriteFileBytes(SaveFolder() / "ScreenshotSaveType.sav", bad);
        EXPECT_EQ(Run("command:40004"), 0);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_THAT(Boxes()[0], testing::EndsWith(".bmp"));
        // Cancelled: neither a picture nor a new type file.
        EXPECT_EQ(ReadFileBytes(SaveFolder() / "ScreenshotSaveType.sav"), bad);
    }
    EXPECT_THAT(Screenshots(UserFolder() / "Screenshot", ".bmp"), IsEmpty());
}

TEST_F(HostUiEndToEnd, AnUnwritableTargetGivesTheFailureBoxAndNoFile) {
    // A file where the screenshot folder should be: nothing can be written below it.
    WriteFileBytes(UserFolder() / "Screenshot", "in the way");
    Set("ORBISK_MSGBOX_ANSWER", "ok");
    EXPECT_EQ(Run("command:40004"), 0);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1], "UiGame\tスクリーンショットの保存に失敗しました");
    EXPECT_EQ(ReadFileBytes(UserFolder() / "Screenshot"), "in the way");
}

} // namespace
