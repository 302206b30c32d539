// Faldex: opens the game's user folder in the desktop's file manager.
#include "Folders.h"
#include "IniFile.h"
#include "PathText.h"
#include "UserFolderRule.h"

#include "platform/FilePath.h"
#include "platform/Process.h"

#include <cstdint>
#include <string>

namespace {

std::string GameFolderFile(const char* relativePath) {
    std::string path = GetCurrentFolder();
    AppendPath(path, relativePath);
    return path;
}

// The host's user folder without its final backslash (it keeps one when the game name
// is empty), created when missing; the game folder itself in mode 2.
std::string UserFolder(const std::string& gameName) {
    const std::string gameFolder = GetCurrentFolder();
    const uint32_t mode = ReadSaveFolderMode(gameFolder);
    // A failure to create is not reported: the path is then no folder and is not opened below.
    return mode == kSaveFolderGameFolder ? gameFolder : CreateMakerUserFolder(mode, gameName);
}

} // namespace

int main() {
    std::string gameName;
    {
        CIniFile ini;
        if (!ini.Load(GameFolderFile("Orbisk.ini"))) return -1; // the reader has shown why
        gameName = ini.GetGameName();
    }
    const std::string folder = UserFolder(gameName);

    // Only a real folder goes to the desktop: whatever else stands at the path (a file,
    // nothing at all) is never handed to an opener that would open or run it.
    if (IsDirectory(folder))
        platform::OpenWithDesktop(platform::ToHostPath(folder),
                                  platform::ToHostPath(GetParentFolder(folder)));
    return 0;
}
