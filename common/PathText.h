// Path functions on CP932 strings: a two-byte character is always taken whole, so a
// trail byte 0x5C is never mistaken for a backslash.
#pragma once

#include <string>
#include <string_view>

// A drive root ("C:\": a letter, a colon and a backslash) or the Linux root "\".
bool IsDriveRoot(std::string_view path);

// Drops a final backslash, except from a drive root.
void RemoveTrailingBackslash(std::string& path);
// Appends a backslash unless the last character is one; "" becomes "\".
void AddTrailingBackslash(std::string& path);
// AddTrailingBackslash on the base, then the name.
void AppendPath(std::string& base, std::string_view name);
// The join for names that come from game data or configuration (save names, the game
// name, the save folder, library names): AppendPath, unless the name would leave the base
// folder. Refused, with `base` unchanged: an absolute name ("\x", "/x"), a drive ("C:"
// and anything after it), and ".." components that climb above the base; both "\" and
// "/" separate components. Subfolders, and ".." that stays inside, are joined.
bool AppendPathInside(std::string& base, std::string_view name);
// Whether AppendPathInside takes the name.
bool StaysInside(std::string_view name);
std::string WithTrailingBackslash(std::string_view path);
// Drops a final backslash, drive root or not ("C:\" gives "C:").
std::string WithoutTrailingBackslash(std::string_view path);

// The text after the last backslash; the whole text when there is none.
std::string GetFileNamePart(std::string_view path);
// The text up to and including the last backslash; empty when there is none.
std::string GetDirectoryPart(std::string_view path);
// WithoutTrailingBackslash of GetDirectoryPart.
std::string GetParentFolder(std::string_view path);
// The text before the last dot anywhere in it (folders included); the whole text when there is none.
std::string StripExtension(std::string_view path);
// The text after the last dot, lowered; empty when there is no dot.
std::string GetExtensionLower(std::string_view path);
// A to Z lowered; two-byte characters and all other bytes unchanged.
std::string ToLowerAscii(std::string_view text);
