// CPentarPath: the folders are fixed once at start-up.
#include "PentarPath.h"

#include "File.h"
#include "Folders.h"
#include "PathText.h"
#include "UserFolderRule.h"

// Fixes the folders in order of dependence: the user folder needs the game folder, and the
// screenshot folder needs the user folder, so a refused game name stops before the screenshot
// folder is set.
bool CPentarPath::Init(std::string_view gameName) {
    gameFolder_ = WithTrailingBackslash(GetCurrentFolder());
    moduleFolder_ = GetDirectoryPart(platform::GetExecutablePath());
    userFolder_ = ResolveUserFolder(gameFolder_, gameName);
    if (userFolder_.empty()) return false;
    screenshotFolder_ = userFolder_ + "Screenshot\\";
    return true;
}
