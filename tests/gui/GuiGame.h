// The game folder of the GUI end-to-end tests, its headless run by the real host, and the frame read back.
#pragma once

#include "ArchiveWriter.h"
#include "TemporaryFolder.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Makes the folder "game" in `scratch` with its Orbisk.ini: `gameName` (the boxes' caption,
// UTF-8) and `bootName`, a 640 x 480 view, and every library up to the sprite and GUI engines.
std::filesystem::path MakeGuiGame(const TemporaryFolder& scratch, std::string_view gameName,
                                  std::string_view bootName);

// Packs `members` into the game's archive `fileName`; false, with the packer's `error`, when refused.
bool WriteGameArchive(const std::filesystem::path& game, const char* fileName,
                      const std::vector<vrcpack::Member>& members, const vrcpack::Options& options,
                      std::string& error);

struct GuiGameRun {
    int exitCode;
    std::vector<std::string> boxes; // "caption<TAB>text" each
    std::vector<uint8_t> frame;     // the last frame, a bottom-up 24-bit BMP
};

// Runs bin/Orbisk headless on `game`, for a minute at most, with its box log and frame
// dump in `scratch`.
GuiGameRun RunGuiGame(const TemporaryFolder& scratch, const std::filesystem::path& game);

// B, G, R of one pixel of a frame dump.
std::array<uint8_t, 3> PixelAt(const std::vector<uint8_t>& bmp, int x, int y);
