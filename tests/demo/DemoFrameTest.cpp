// The bundled demo game run headless by the real host: its last frame, dumped by the host,
// equals pixel for pixel the frame that the tests' own models compose for the scene the
// game sets up at that frame.
#include "DemoScene.h"
#include "FrameDumpFile.h"

#include "BuiltFiles.h"
#include "ChildEnvironment.h"
#include "FileContents.h"
#include "ProgramLaunch.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// At the last frame (6) the balls stand at x 50, 200, 350 and 500: rows that start 0 and 8
// bytes past a 16-byte boundary, where the SSE members take pixels in groups of four.
constexpr int32_t kFrames = 7;

class DemoFrame : public testing::Test {
  protected:
    void SetUp() override {
        fs::copy(DEMO_GAME_DIR, game_, fs::copy_options::recursive);
        fs::create_directories(scratch_.Path("run"));
        environment_.Unset("ORBISK_QUAD_SCALAR");
        environment_.Set("ORBISK_HEADLESS", "1");
        environment_.Set("ORBISK_MSGBOX_LOG", scratch_.Path("msgbox.log"));
        environment_.Set("ORBISK_EXIT_AFTER_FRAMES", std::to_string(kFrames));
        environment_.Set("ORBISK_FRAME_DUMP", scratch_.Path("frame.bmp"));
        environment_.Set("HOME", scratch_.Path());
        environment_.Set("XDG_RUNTIME_DIR", scratch_.Path("run"));
        environment_.Set("XDG_CONFIG_HOME", scratch_.Path("config"));
        environment_.Set("XDG_DATA_HOME", scratch_.Path("data"));
    }

    // Runs the game until the host closes it; the dumped frame.
    FramePicture Run() {
        EXPECT_EQ(LaunchAndWait({.arguments = {BuiltFilePath("Orbisk"), "-D=" + BuiltFilesFolder(), game_.string()},
                                 .environment = environment_.Entries()},
                                std::chrono::minutes(1)),
                  0);
        EXPECT_EQ(ReadFileLines(scratch_.Path("msgbox.log")), std::vector<std::string>{}) << "the demo showed boxes";
        FramePicture picture;
        std::string error;
        EXPECT_TRUE(ReadFrameDump(scratch_.Path("frame.bmp"), picture, error)) << error;
        return picture;
    }

    void ExpectFrame(const FramePicture& picture, const std::vector<uint8_t>& expected) {
        ASSERT_EQ(picture.width, 640);
        ASSERT_EQ(picture.height, 480);
        size_t count = 0;
        const std::vector<std::string> differences = FrameDifferences(picture, expected, 8, count);
        EXPECT_EQ(count, 0u) << testing::PrintToString(differences);
    }

    TemporaryFolder scratch_{"demo-frame"};
    fs::path game_ = scratch_.Path("game");
    ChildEnvironment environment_;
};

// The host closes after its last presented frame, which the game drew at frame kFrames - 1.
// Nobody moves the mouse: the follower stays where the game put it, drawn by Normal.
TEST_F(DemoFrame, TheDumpedFrameIsTheModelsFrameWithAndWithoutTheSseMembers) {
    const DemoScene demo = LoadDemoScene();
    const std::vector<ModelSprite> scene = demo.At(kFrames - 1, 288, 208, 0);
    {
        SCOPED_TRACE("SSE members");
        ExpectFrame(Run(), ReferenceFrame(640, 480, scene, true));
    }
    {
        SCOPED_TRACE("scalar members");
        environment_.Set("ORBISK_QUAD_SCALAR", "1");
        ExpectFrame(Run(), ReferenceFrame(640, 480, scene, false));
    }
}

// The player moved the mouse to (400, 260) and pressed the left button before the first
// frame: the follower's centre is under the cursor and it draws by the next method, Add.
TEST_F(DemoFrame, TheFollowerTakesTheCursorAndAClickGivesItTheNextMethod) {
    fs::create_directories(game_ / "DLL");
    fs::copy_file(POINTER_LIBRARY, game_ / "DLL" / "PointerAtLoad.so");
    std::string ini = ReadFileBytes(game_ / "Orbisk.ini");
    const std::string list = "LoadDLL = { ";
    ASSERT_NE(ini.find(list), std::string::npos);
    ini.insert(ini.find(list) + list.size(), "\"PointerAtLoad.dll\", ");
    WriteFileBytes(game_ / "Orbisk.ini", ini);
    environment_.Set("DEMO_POINTER_AT", "400,260");

    const DemoScene demo = LoadDemoScene();
    ExpectFrame(Run(), ReferenceFrame(640, 480, demo.At(kFrames - 1, 368, 228, 1), true));
}

} // namespace
