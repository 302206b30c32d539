// The rule that chooses a game's user folder, from InstallInfo\SaveFolderSetting.ini.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum SaveFolderMode : uint32_t {
    kSaveFolderDocuments = 0,
    kSaveFolderAppData = 1,
    kSaveFolderGameFolder = 2,
};

// The folder inside the documents or application-data folder that holds every game's user folder.
inline constexpr const char* kMakerFolderName = "Veldrane";
// Below the game folder.
inline constexpr const char* kSaveFolderSettingPath = "InstallInfo\\SaveFolderSetting.ini";

// The 12-byte setting: tag "SFSF", version 0, mode 0 to 2 (32-bit little-endian).
// No file: mode := 0, true. Any other content or an unreadable file: false, mode unchanged.
bool ReadSaveFolderSetting(std::string_view path, uint32_t& mode);

// The mode of the game folder's setting file; 0 when there is none or it is refused.
uint32_t ReadSaveFolderMode(std::string_view gameFolder);

// <documents or application data>\Veldrane\<game name> (application data in mode 1,
// documents in any other), created when missing; no backslash is added after the name.
// A folder that cannot be made is still answered: writes below it fail and report later.
// Empty, and nothing made, for a game name that would leave the maker's folder.
std::string CreateMakerUserFolder(uint32_t mode, std::string_view gameName);

// The user folder of a game, ending in a backslash: the game folder in mode 2, else
// CreateMakerUserFolder's (empty when that is).
std::string ResolveUserFolder(std::string_view gameFolder, std::string_view gameName);
