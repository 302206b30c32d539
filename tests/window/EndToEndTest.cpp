// End-to-end runs of bin/Orbisk with a VM library that draws the test pattern and drives
// the window: headless with its frame dump, and on a real X display under Xvfb.
#include "FrameCheck.h"

#include "BuiltFiles.h"
#include "ChildEnvironment.h"
#include "FileContents.h"
#include "LittleEndianBytes.h"
#include "ProgramLaunch.h"
#include "TemporaryFolder.h"

#include "Encoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::HasSubstr;

constexpr int32_t kViewWidth = 160;
constexpr int32_t kViewHeight = 120;

// A 24-bit BMP as top-down B, G, R rows.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

bool ReadBmp24(const fs::path& path, Picture& picture) {
    const std::string bytes = ReadFileBytes(path);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || LittleEndian32At(bytes, 28) >> 16 != 0 ||
        (LittleEndian32At(bytes, 26) >> 16) != 24)
        return false;
    picture.width = static_cast<int32_t>(LittleEndian32At(bytes, 18));
    picture.height = static_cast<int32_t>(LittleEndian32At(bytes, 22));
    const size_t rowBytes = (static_cast<size_t>(picture.width) * 3 + 3) & ~size_t{3};
    const size_t offset = LittleEndian32At(bytes, 10);
    if (picture.width <= 0 || picture.height <= 0 || bytes.size() < offset + rowBytes * picture.height)
        return false;
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    for (int32_t y = 0; y < picture.height; ++y)
        std::memcpy(&picture.pixels[static_cast<size_t>(y) * picture.width * 3],
                    bytes.data() + offset + rowBytes * (picture.height - 1 - y),
                    static_cast<size_t>(picture.width) * 3);
    return true;
}

std::string CheckDump(const fs::path& path, int32_t width, int32_t height, int32_t originX, int32_t originY) {
    Picture picture;
    if (!ReadBmp24(path, picture)) return "no 24-bit BMP at " + path.string();
    if (picture.width != width || picture.height != height)
        return "size " + std::to_string(picture.width) + " x " + std::to_string(picture.height);
    return window_test::CheckCentredPattern(
        window_test::FrameView{picture.pixels.data(), picture.width, picture.height, picture.width * 3, 3},
        kViewWidth, kViewHeight, originX, originY);
}

// The whole client area holds the view magnified by the GPU presentation, within 2 of
// the bilinear model in each channel.
std::string CheckMagnifiedDump(const fs::path& path, int32_t width, int32_t height) {
    Picture picture;
    if (!ReadBmp24(path, picture)) return "no 24-bit BMP at " + path.string();
    if (picture.width != width || picture.height != height)
        return "size " + std::to_string(picture.width) + " x " + std::to_string(picture.height);
    return window_test::CheckMagnifiedPattern(
        window_test::FrameView{picture.pixels.data(), picture.width, picture.height, picture.width * 3, 3},
        kViewWidth, kViewHeight, width, height, 0, 0, 2);
}

class WindowEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(scratch_.empty());
        fs::create_directories(game_());
        fs::create_directories(scratch_ / "run");
        const std::string ini = "GameName = \"窓のテスト\"\nBootName = \"WindowTestBoot\"\nViewWidth = " +
                                std::to_string(kViewWidth) + "\nViewHeight = " + std::to_string(kViewHeight) +
                                "\nSaveFolder = \"SaveData\"\nLoadDLL = { }\n";
        WriteFileBytes(game_() / "Orbisk.ini", platform::Utf8ToCp932(ini));
        // Orbisk inherits this process's environment but for the test library's and the
        // run-time's own settings.
        environment_.LeaveOutInherited("WINDOW_TEST_");
        environment_.LeaveOutInherited("ORBISK_");
        Set("ORBISK_HEADLESS", "1");
        Set("ORBISK_MSGBOX_LOG", (scratch_ / "msgbox.log").string());
        Set("ORBISK_FRAME_DUMP", dump_().string());
        Set("WINDOW_TEST_TRACE", (scratch_ / "trace.log").string());
        Set("XDG_RUNTIME_DIR", (scratch_ / "run").string());
        Set("HOME", scratch_.string());
        Set("XDG_CONFIG_HOME", (scratch_ / "config").string());
        Set("XDG_DATA_HOME", (scratch_ / "data").string());
    }
    fs::path game_() const { return scratch_ / "game"; }
    fs::path dump_() const { return scratch_ / "frame.bmp"; }
    void Set(const std::string& name, const std::string& value) { environment_.Set(name, value); }
    void Unset(const std::string& name) { environment_.Unset(name); }
    std::vector<std::string> Trace() const { return ReadFileLines(scratch_ / "trace.log"); }
    std::vector<std::string> Boxes() const { return ReadFileLines(scratch_ / "msgbox.log"); }

    // The settings file of that name wherever the user folder put it; empty when none.
    fs::path FindSettingsFile(const std::string& name) const {
        for (const auto& entry : fs::recursive_directory_iterator(scratch_))
            if (entry.path().filename() == name) return entry.path();
        return {};
    }

    // Runs Orbisk (through `wrapper` when given) on the game folder; the exit code, or
    // -1 after killing a run that did not end within 60 s.
    int Run(const std::vector<std::string>& wrapper = {}) {
        std::vector<std::string> arguments = wrapper;
        arguments.push_back(BuiltFilePath("Orbisk"));
        arguments.push_back(std::string("-D=") + WINDOW_TEST_LIBRARY_DIR);
        arguments.push_back(game_().string());
        // Its own process group, so that a run that hangs goes with all it started.
        return LaunchAndWait(
            {.arguments = arguments, .environment = environment_.Entries(), .ownProcessGroup = true},
            std::chrono::seconds(60));
    }

    TemporaryFolder folder_{"window-e2e"};
    fs::path scratch_ = folder_.Path();
    ChildEnvironment environment_;
};

TEST_F(WindowEndToEnd, ThePatternIsPresentedOneToOne) {
    Set("ORBISK_EXIT_AFTER_FRAMES", "5");
    EXPECT_EQ(Run(), 0);
    EXPECT_THAT(Trace(), Contains("run ended by the pump"));
    EXPECT_EQ(CheckDump(dump_(), kViewWidth, kViewHeight, 0, 0), "");
    EXPECT_TRUE(Boxes().empty());
    // The orderly close wrote both settings files.
    EXPECT_EQ(ReadFileBytes(FindSettingsFile("WindowSetting.sav")).size(), 48u);
    EXPECT_EQ(ReadFileBytes(FindSettingsFile("MouseCursorSetting.sav")).size(), 12u);
}

TEST_F(WindowEndToEnd, InputReachesTheGameAndALargerWindowMagnifiesTheView) {
    Set("WINDOW_TEST_VM", "input");
    Set("ORBISK_EXIT_AFTER_FRAMES", "10");
    EXPECT_EQ(Run(), 0);
    const std::vector<std::string> trace = Trace();
    EXPECT_THAT(trace, Contains("key down flag=1 state=1"));
    EXPECT_THAT(trace, Contains("key up flag=0 state=0"));
    EXPECT_THAT(trace, Contains("button down flag=1"));
    EXPECT_THAT(trace, Contains("button up flag=0"));
    EXPECT_THAT(trace, Contains("wheel 3 1"));
    // 400 x 240 asked, 400 x 300 kept (the view's aspect), which the GPU device fills
    // with the view magnified 2.5 times: client (130, 95) is view (52, 38).
    EXPECT_THAT(trace, Contains("cursor 1 52 38"));
    EXPECT_EQ(CheckMagnifiedDump(dump_(), 400, 300), "");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(WindowEndToEnd, ALostDeviceIsMadeAnewAndTheViewStaysMagnified) {
    Set("WINDOW_TEST_VM", "input");
    Set("ORBISK_EXIT_AFTER_FRAMES", "10");
    // Every device is lost after its third picture.
    Set("ORBISK_GPU_LOSE_AFTER_FRAMES", "3");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(CheckMagnifiedDump(dump_(), 400, 300), "");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(WindowEndToEnd, TheBicubicFilterMagnifiesThroughTheShader) {
    Set("WINDOW_TEST_VM", "input");
    Set("ORBISK_EXIT_AFTER_FRAMES", "10");
    ASSERT_EQ(Run(), 0);
    // The next start takes the scaling filter mode 1 from the window settings.
    const fs::path settings = FindSettingsFile("WindowSetting.sav");
    std::string bytes = ReadFileBytes(settings);
    ASSERT_EQ(bytes.size(), 48u);
    bytes[12] = 1;
    WriteFileBytes(settings, bytes);
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(Boxes().empty()) << "the shader compiled";
    EXPECT_NE(CheckMagnifiedDump(dump_(), 400, 300), "") << "not the bilinear picture";
    EXPECT_EQ(ReadFileBytes(settings)[12], 1);
}

TEST_F(WindowEndToEnd, TheGameReachesTheJoystickTheSoundDeviceAndTypedText) {
    std::string ini = platform::Cp932ToUtf8(ReadFileBytes(game_() / "Orbisk.ini"));
    WriteFileBytes(game_() / "Orbisk.ini", platform::Utf8ToCp932(ini + "UseJoypad = true\n"));
    Set("WINDOW_TEST_VM", "periphery");
    Set("ORBISK_EXIT_AFTER_FRAMES", "3");
    EXPECT_EQ(Run(), 0);
    const std::vector<std::string> trace = Trace();
    EXPECT_THAT(trace, Contains("joystick 1"));
    EXPECT_THAT(trace, Contains("sound 44100 16 2 1"));
    EXPECT_THAT(trace, Contains("text 93FA967BB1"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(WindowEndToEnd, ClosingAsksAndYesEndsTheRun) {
    Set("WINDOW_TEST_VM", "close");
    Set("ORBISK_MSGBOX_ANSWER", "yes");
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_THAT(Boxes()[0],
                HasSubstr("『窓のテスト』を終了しますか？\\n\\n※セーブされていないデータは失われます"));
    EXPECT_THAT(Trace(), Contains("pump after close 0"));
    EXPECT_THAT(Trace(), Contains("continue 0"));
    EXPECT_FALSE(FindSettingsFile("WindowSetting.sav").empty());
}

TEST_F(WindowEndToEnd, ClosingAnsweredNoGoesOn) {
    Set("WINDOW_TEST_VM", "close");
    Set("ORBISK_MSGBOX_ANSWER", "no");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_THAT(Trace(), Contains("pump after close 1"));
    EXPECT_THAT(Trace(), Contains("continue 1"));
}

TEST_F(WindowEndToEnd, ARealWindowUnderXvfbShowsThePatternAndTakesInput) {
    if (system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") != 0) {
        // Setup installs them: under CI their absence is a broken machine, not a choice.
        const char* ci = std::getenv("CI");
        if (ci && std::string_view(ci) == "true") FAIL() << "xvfb-run or Xvfb is not installed";
        GTEST_SKIP() << "xvfb-run or Xvfb is not installed";
    }
    Unset("ORBISK_HEADLESS");
    Set("WINDOW_TEST_VM", "input");
    Set("ORBISK_EXIT_AFTER_FRAMES", "10");
    Set("SDL_VIDEODRIVER", "x11");
    // The display's own libraries (the bus client, the GL driver) keep memory to the end;
    // leaks of our code are caught by the headless runs.
    const char* asan = std::getenv("ASAN_OPTIONS");
    Set("ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0");
    EXPECT_EQ(Run({"xvfb-run", "-a", "-s", "-screen 0 1024x768x24"}), 0);
    const std::vector<std::string> trace = Trace();
    EXPECT_THAT(trace, Contains("key down flag=1 state=1"));
    EXPECT_THAT(trace, Contains("key up flag=0 state=0"));
    EXPECT_THAT(trace, Contains("wheel 3 1"));
    EXPECT_THAT(trace, Contains("size 400 300"));
    EXPECT_THAT(trace, Contains("cursor 1 52 38"));
    EXPECT_EQ(CheckMagnifiedDump(dump_(), 400, 300), "");
}

} // namespace
