// Folders on disk, in system form, through the platform's file layer.
#include "Folders.h"

#include "File.h"
#include "PathText.h"
#include "UserFolders.h"

namespace {

// A user folder from the platform, made when missing; the current folder when the
// platform knows none or it cannot be made.
std::string ExistingOrCurrentFolder(std::string folder) {
    if (folder.empty() || !CreateDirectoryRecursive(folder)) return GetCurrentFolder();
    RemoveTrailingBackslash(folder);
    return folder;
}

} // namespace

bool IsDirectory(std::string_view path) {
    return platform::IsDirectory(path);
}

bool IsFile(std::string_view path) {
    return platform::IsFile(path);
}

bool CreateDirectoryRecursive(std::string_view path) {
    std::string folder(path);
    RemoveTrailingBackslash(folder);
    if (IsDirectory(folder)) return true;
    std::string parent = GetParentFolder(folder);
    if (!parent.empty() && !CreateDirectoryRecursive(parent)) return false;
    if (IsDriveRoot(folder)) return true;
    return platform::CreateOneDirectory(folder);
}

std::string GetCurrentFolder() {
    std::string folder = platform::GetCurrentFolder();
    RemoveTrailingBackslash(folder);
    return folder;
}

std::string GetAppDataFolder() {
    return ExistingOrCurrentFolder(platform::GetApplicationDataFolder());
}

std::string GetMyDocumentsFolder() {
    return ExistingOrCurrentFolder(platform::GetDocumentsFolder());
}
