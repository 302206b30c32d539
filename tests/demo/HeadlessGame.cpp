// HeadlessGame: the folders, the environment of a headless run and its results.
#include "HeadlessGame.h"

#include "BuiltFiles.h"
#include "HeadlessRun.h"
#include "ProgramLaunch.h"

#include <gtest/gtest.h>

#include <chrono>

namespace fs = std::filesystem;

// Works on a copy, so a test may edit the ini file or add libraries through Folder() without
// changing the built game.
HeadlessGame::HeadlessGame(const fs::path& builtGame, int32_t frames) {
    fs::copy(builtGame, game_, fs::copy_options::recursive);
    SetHeadlessRun(environment_, scratch_);
    environment_.Set("ORBISK_EXIT_AFTER_FRAMES", std::to_string(frames));
    environment_.Set("ORBISK_FRAME_DUMP", scratch_.Path("frame.bmp"));
}

int HeadlessGame::Run() {
    // Removes the dump of an earlier run, so that a run that writes none can't be judged by old
    // pixels. A missing file is no error here.
    fs::remove(scratch_.Path("frame.bmp"));
    return LaunchAndWait({.arguments = {BuiltFilePath("Orbisk"), "-D=" + BuiltFilesFolder(), game_.string()},
                          .environment = environment_.Entries()},
                         std::chrono::minutes(1));
}

std::vector<std::string> HeadlessGame::Boxes() const {
    return HeadlessRunBoxes(scratch_);
}

FramePicture HeadlessGame::Frame() const {
    FramePicture picture;
    std::string error;
    // EXPECT rather than ASSERT, since the method has to return a picture; callers check its width
    // and height before using the pixels.
    EXPECT_TRUE(ReadFramePicture(scratch_.Path("frame.bmp"), picture, error)) << error;
    return picture;
}
