// The user-folder rule shared by the host and the save-folder opener.
#include "UserFolderRule.h"

#include "FileHandle.h"
#include "Folders.h"
#include "PathText.h"

// Chooses the folder a game saves into. ReadSaveFolderMode gets the mode from the setting file
// below the game folder, and ResolveUserFolder turns it into a path: the game folder itself, or
// one that CreateMakerUserFolder builds and creates. A refused setting falls back to the documents
// folder, while a refused game name gives an empty path that callers must check for.
bool ReadSaveFolderSetting(std::string_view path, uint32_t& mode) {
    if (!IsFile(path)) {
        mode = kSaveFolderDocuments;
        return true;
    }
    CFileHandle file;
    if (!file.OpenRead(path)) return false;
    std::string tag;
    int32_t version;
    int32_t storedMode;
    // The cast makes one comparison cover both ends of the range: a stored -1 becomes 4294967295
    // and is refused.
    if (!file.ReadTag(tag) || tag != "SFSF" || !file.ReadInt32(version) || version != 0 ||
        !file.ReadInt32(storedMode) || static_cast<uint32_t>(storedMode) > kSaveFolderGameFolder)
        return false;
    mode = static_cast<uint32_t>(storedMode);
    return true;
}

uint32_t ReadSaveFolderMode(std::string_view gameFolder) {
    std::string settingPath(gameFolder);
    AppendPath(settingPath, kSaveFolderSettingPath);
    uint32_t mode = kSaveFolderDocuments;
    ReadSaveFolderSetting(settingPath, mode); // a refused file leaves mode 0
    return mode;
}

std::string CreateMakerUserFolder(uint32_t mode, std::string_view gameName) {
    std::string folder = mode == kSaveFolderAppData ? GetAppDataFolder() : GetMyDocumentsFolder();
    AppendPath(folder, kMakerFolderName);
    if (!AppendPathInside(folder, gameName)) return {};
    CreateDirectoryRecursive(folder);
    return folder;
}

std::string ResolveUserFolder(std::string_view gameFolder, std::string_view gameName) {
    uint32_t mode = ReadSaveFolderMode(gameFolder);
    if (mode == kSaveFolderGameFolder) return WithTrailingBackslash(gameFolder);
    const std::string folder = CreateMakerUserFolder(mode, gameName);
    // The empty answer is passed on as it is; adding a backslash would turn the refusal into `\`,
    // a root path.
    return folder.empty() ? folder : WithTrailingBackslash(folder);
}
