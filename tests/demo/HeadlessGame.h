// HeadlessGame: a built game folder, copied for one test and run by the real host headless
// until it has presented a given number of frames.
#pragma once

#include "FramePicture.h"

#include "ChildEnvironment.h"
#include "TemporaryFolder.h"

#include <filesystem>
#include <string>
#include <vector>

class HeadlessGame {
  public:
    HeadlessGame(const std::filesystem::path& builtGame, int32_t frames);

    // Runs the host on the copy; its exit code (a run longer than a minute fails).
    int Run();
    // The message-box log of the runs so far.
    std::vector<std::string> Boxes() const;
    // The last run's frame dump; a test failure when there is none.
    FramePicture Frame() const;

    const std::filesystem::path& Folder() const { return game_; }
    ChildEnvironment& Environment() { return environment_; }

  private:
    TemporaryFolder scratch_{"headless-game"};
    std::filesystem::path game_ = scratch_.Path("game");
    ChildEnvironment environment_;
};
