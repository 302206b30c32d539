// HeadlessGame: the folders, the environment of a headless run and its results.
#include "HeadlessGame.h"

#include "BuiltFiles.h"
#include "FileContents.h"
#include "ProgramLaunch.h"

#include <gtest/gtest.h>

#include <chrono>

namespace fs = std::filesystem;

HeadlessGame::HeadlessGame(const fs::path& builtGame, int32_t frames) {
    fs::copy(builtGame, game_, fs::copy_options::recursive);
    fs::create_directories(scratch_.Path("run"));
    environment_.Unset("ORBISK_QUAD_SCALAR");
    environment_.Unset("ORBISK_MSGBOX_ANSWER");
    environment_.Set("ORBISK_HEADLESS", "1");
    environment_.Set("ORBISK_MSGBOX_LOG", scratch_.Path("msgbox.log"));
    environment_.Set("ORBISK_EXIT_AFTER_FRAMES", std::to_string(frames));
    environment_.Set("ORBISK_FRAME_DUMP", scratch_.Path("frame.bmp"));
    environment_.Set("HOME", scratch_.Path());
    environment_.Set("XDG_RUNTIME_DIR", scratch_.Path("run"));
    environment_.Set("XDG_CONFIG_HOME", scratch_.Path("config"));
    environment_.Set("XDG_DATA_HOME", scratch_.Path("data"));
}

int HeadlessGame::Run() {
    fs::remove(scratch_.Path("frame.bmp"));
    return LaunchAndWait({.arguments = {BuiltFilePath("Orbisk"), "-D=" + BuiltFilesFolder(), game_.string()},
                          .environment = environment_.Entries()},
                         std::chrono::minutes(1));
}

std::vector<std::string> HeadlessGame::Boxes() const {
    return ReadFileLines(scratch_.Path("msgbox.log"));
}

FramePicture HeadlessGame::Frame() const {
    FramePicture picture;
    std::string error;
    EXPECT_TRUE(ReadFramePicture(scratch_.Path("frame.bmp"), picture, error)) << error;
    return picture;
}
