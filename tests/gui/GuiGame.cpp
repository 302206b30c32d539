// The GUI end-to-end tests' game folder, its archives, and the host's headless run.
#include "GuiGame.h"

#include "BuiltFiles.h"
#include "ChildEnvironment.h"
#include "FileContents.h"
#include "HeadlessRun.h"
#include "ProgramLaunch.h"

#include "Encoding.h"

#include <chrono>

namespace fs = std::filesystem;

fs::path MakeGuiGame(const TemporaryFolder& scratch, std::string_view gameName, std::string_view bootName) {
    const fs::path game = scratch.Path("game");
    fs::create_directories(game);
    WriteFileBytes(game / "Orbisk.ini",
                   platform::Utf8ToCp932("GameName = \"" + std::string(gameName) + "\"\nBootName = \"" +
                                         std::string(bootName) +
                                         "\"\nViewWidth = 640\nViewHeight = 480\n"
                                         "LoadDLL = { \"Sablewick.dll\", \"Ostik.dll\", \"Pelvor.dll\", \"Quistal.dll\", "
                                         "\"Ambrel.dll\", \"Glimmerine.dll\", \"Lindeth.dll\", \"Farrowmede.dll\", "
                                         "\"Harrowgale.dll\", \"Mossbell.dll\", \"Tressing.dll\", \"Tamsel.dll\", "
                                         "\"Lorrow.dll\" }\n"));
    return game;
}

bool WriteGameArchive(const fs::path& game, const char* fileName, const std::vector<vrcpack::Member>& members,
                      const vrcpack::Options& options, std::string& error) {
    std::vector<uint8_t> archive;
    if (!vrcpack::BuildArchive(members, options, archive, error)) return false;
    WriteFileBytes(game / fileName, archive);
    return true;
}

GuiGameRun RunGuiGame(const TemporaryFolder& scratch, const fs::path& game) {
    ChildEnvironment environment;
    SetHeadlessRun(environment, scratch);
    environment.Set("ORBISK_FRAME_DUMP", scratch.Path("frame.bmp"));
    const int exitCode = LaunchAndWait({.arguments = {BuiltFilePath("Orbisk"), "-D=" + BuiltFilesFolder(), game.string()},
                                        .environment = environment.Entries()},
                                       std::chrono::minutes(1));
    const std::string frame = ReadFileBytes(scratch.Path("frame.bmp"));
    return {exitCode, HeadlessRunBoxes(scratch), std::vector<uint8_t>(frame.begin(), frame.end())};
}
