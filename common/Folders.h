// Folders on disk: queries, recursive creation and the folders the system starts from.
#pragma once

#include <string>
#include <string_view>

bool IsDirectory(std::string_view path);
// The path exists and is not a folder.
bool IsFile(std::string_view path);
// Creates the folder and every missing folder above it, top down. True when the folder
// exists afterwards; a trailing backslash names the same folder.
bool CreateDirectoryRecursive(std::string_view path);

// The current folder, without a trailing backslash except at a drive root.
std::string GetCurrentFolder();
// The user's application-data folder, created when missing; the current folder when
// there is none or it cannot be made. No trailing backslash except at a drive root.
std::string GetAppDataFolder();
// The user's documents folder, with the same rules as GetAppDataFolder.
std::string GetMyDocumentsFolder();
