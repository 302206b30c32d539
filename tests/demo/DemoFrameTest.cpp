// The bundled demo game run headless by the real host: its last frame, dumped by the host,
// equals pixel for pixel the frame that the tests' own models compose for the scene the
// game sets up at that frame.
#include "DemoScene.h"
#include "FrameComparison.h"
#include "HeadlessGame.h"

#include "FileContents.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// At the last frame (6) the balls stand at x 50, 200, 350 and 500: rows that start 0 and 8
// bytes past a 16-byte boundary, where the SSE members take pixels in groups of four.
constexpr int32_t kFrames = 7;

void ExpectFrame(const FramePicture& picture, const std::vector<uint8_t>& expected) {
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    size_t count = 0;
    const std::vector<std::string> differences = FrameDifferences(picture, expected, 8, count);
    EXPECT_EQ(count, 0u) << testing::PrintToString(differences);
}

// The host closes after its last presented frame, which the game drew at frame kFrames - 1.
// Nobody moves the mouse: the follower stays where the game put it, drawn by Normal.
TEST(DemoFrame, TheDumpedFrameIsTheModelsFrameWithAndWithoutTheSseMembers) {
    HeadlessGame game(DEMO_GAME_DIR, kFrames);
    const DemoScene demo = LoadDemoScene();
    const std::vector<ModelSprite> scene = demo.At(kFrames - 1, 288, 208, 0);
    {
        SCOPED_TRACE("SSE members");
        ASSERT_EQ(game.Run(), 0);
        ExpectFrame(game.Frame(), ReferenceFrame(640, 480, scene, true));
    }
    {
        SCOPED_TRACE("scalar members");
        game.Environment().Set("ORBISK_QUAD_SCALAR", "1");
        ASSERT_EQ(game.Run(), 0);
        ExpectFrame(game.Frame(), ReferenceFrame(640, 480, scene, false));
    }
    EXPECT_EQ(game.Boxes(), std::vector<std::string>{});
}

// The player moved the mouse to (400, 260) and pressed the left button before the first
// frame: the follower's centre is under the cursor and it draws by the next method, Add.
TEST(DemoFrame, TheFollowerTakesTheCursorAndAClickGivesItTheNextMethod) {
    HeadlessGame game(DEMO_GAME_DIR, kFrames);
    fs::create_directories(game.Folder() / "DLL");
    fs::copy_file(POINTER_LIBRARY, game.Folder() / "DLL" / "PointerAtLoad.so");
    std::string ini = ReadFileBytes(game.Folder() / "Orbisk.ini");
    const std::string list = "LoadDLL = { ";
    ASSERT_NE(ini.find(list), std::string::npos);
    ini.insert(ini.find(list) + list.size(), "\"PointerAtLoad.dll\", ");
    WriteFileBytes(game.Folder() / "Orbisk.ini", ini);
    game.Environment().Set("DEMO_POINTER_AT", "400,260");

    ASSERT_EQ(game.Run(), 0);
    const DemoScene demo = LoadDemoScene();
    ExpectFrame(game.Frame(), ReferenceFrame(640, 480, demo.At(kFrames - 1, 368, 228, 1), true));
}

} // namespace
