// The headless run's variables and folders, and its message-box log read back.
#include "HeadlessRun.h"

#include "FileContents.h"

#include <filesystem>

void SetHeadlessRun(ChildEnvironment& environment, const TemporaryFolder& scratch) {
    // Only the runtime folder is made here; the configuration and data folders are just named
    // below. This overload throws when the folder cannot be made.
    std::filesystem::create_directories(scratch.Path("run"));
    // The prefix touches inherited variables only, so the ORBISK_ settings made below still reach
    // the program.
    environment.LeaveOutInherited("ORBISK_");
    environment.Set("ORBISK_HEADLESS", "1");
    environment.Set("ORBISK_MSGBOX_LOG", HeadlessRunBoxLog(scratch));
    environment.Set("HOME", scratch.Path());
    environment.Set("XDG_RUNTIME_DIR", scratch.Path("run"));
    environment.Set("XDG_CONFIG_HOME", scratch.Path("config"));
    environment.Set("XDG_DATA_HOME", scratch.Path("data"));
}

std::string HeadlessRunBoxLog(const TemporaryFolder& scratch) {
    return scratch.Path("msgbox.log");
}

// Gives no lines when no log has been written.
std::vector<std::string> HeadlessRunBoxes(const TemporaryFolder& scratch) {
    return ReadFileLines(HeadlessRunBoxLog(scratch));
}
