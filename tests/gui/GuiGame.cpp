// The GUI end-to-end tests' game folder, its archives, the host's headless run and its frame dump read back.
#include "GuiGame.h"

#include "BuiltFiles.h"
#include "ChildEnvironment.h"
#include "FileContents.h"
#include "HeadlessRun.h"
#include "ProgramLaunch.h"

#include "Encoding.h"

#include <chrono>

namespace fs = std::filesystem;

// Lays out a game folder on disk, runs the built host on it as a child process and reads back what
// it left. MakeGuiGame has to come first, since WriteGameArchive writes into the folder it
// creates. RunGuiGame then gathers the exit code, the message boxes and the raw frame bytes, which
// PixelAt decodes one pixel at a time.
fs::path MakeGuiGame(const TemporaryFolder& scratch, std::string_view gameName, std::string_view bootName) {
    const fs::path game = scratch.Path("game");
    fs::create_directories(game);
    WriteFileBytes(game / "Orbisk.ini",
                   platform::Utf8ToCp932(
                       "GameName = \"" + std::string(gameName) + "\"\nBootName = \"" + std::string(bootName) +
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
    // A refused build returns before the write, so no archive file appears in the game folder.
    if (!vrcpack::BuildArchive(members, options, archive, error)) return false;
    WriteFileBytes(game / fileName, archive);
    return true;
}

GuiGameRun RunGuiGame(const TemporaryFolder& scratch, const fs::path& game) {
    ChildEnvironment environment;
    SetHeadlessRun(environment, scratch);
    environment.Set("ORBISK_FRAME_DUMP", scratch.Path("frame.bmp"));
    const int exitCode =
        LaunchAndWait({.arguments = {BuiltFilePath("Orbisk"), "-D=" + BuiltFilesFolder(), game.string()},
                       .environment = environment.Entries()},
                      std::chrono::minutes(1));
    // Must stay after LaunchAndWait, as the child process is what writes the dump.
    const std::string frame = ReadFileBytes(scratch.Path("frame.bmp"));
    return {exitCode, HeadlessRunBoxes(scratch), std::vector<uint8_t>(frame.begin(), frame.end())};
}

std::array<uint8_t, 3> PixelAt(const std::vector<uint8_t>& bmp, int x, int y) {
    // Reads a little-endian 32-bit header field; at() throws if the dump is too short.
    auto word = [&](size_t at) {
        return uint32_t(bmp.at(at)) | uint32_t(bmp.at(at + 1)) << 8 | uint32_t(bmp.at(at + 2)) << 16 |
               uint32_t(bmp.at(at + 3)) << 24;
    };
    const uint32_t offset = word(10), width = word(18), height = word(22);
    // BMP rows are padded to a multiple of 4 bytes: 10 pixels take 30 bytes, stored as 32.
    const size_t rowBytes = (size_t(width) * 3 + 3) & ~size_t(3);
    // The bottom row is stored first, so y is flipped: at 640 x 480 with offset 54, pixel (85, 45)
    // starts at 54 + 434 * 1920 + 255 = 833589.
    const size_t at = offset + (height - 1 - size_t(y)) * rowBytes + size_t(x) * 3;
    return {bmp.at(at), bmp.at(at + 1), bmp.at(at + 2)};
}
