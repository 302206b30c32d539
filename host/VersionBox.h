// The version box of the main window's version-information command.
#pragma once

#include <string>
#include <string_view>

class IGameVersion;
class IPentarPath;

// "Version.txt" in the game folder when it holds 1 to 255 bytes (as stored, line breaks
// included); empty otherwise.
std::string ReadVersionText(IPentarPath& paths);
// ReadVersionText, or else the game version as "1.23".
std::string GetVersionText(IPentarPath& paths, IGameVersion& gameVersion);
// An OK box: the caption, a blank line and "Version " with the version text.
void ShowVersionBox(std::string_view caption, void* owner, std::string_view version);
