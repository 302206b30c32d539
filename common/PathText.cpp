// Path functions on CP932 strings, scanning one character (one or two bytes) at a time.
#include "PathText.h"

#include "Encoding.h"

#include <cstdint>

namespace {

using platform::Cp932CharacterLength;

// Offset of the last character equal to the single byte `wanted`, or npos.
size_t FindLastCharacter(std::string_view text, char wanted) {
    size_t found = std::string_view::npos;
    // A trail byte can be told apart only by the character it belongs to, so the scan runs forward
    // from the start and keeps the latest match.
    for (size_t i = 0; i < text.size(); i += Cp932CharacterLength(text, i))
        if (text[i] == wanted) found = i;
    return found;
}

bool EndsWithBackslash(std::string_view text) {
    size_t last = std::string_view::npos;
    // Leaves `last` at the start of the final character. For a two-byte character that is its lead
    // byte, so a trail byte 0x5C does not count as a backslash.
    for (size_t i = 0; i < text.size(); i += Cp932CharacterLength(text, i))
        last = i;
    return last != std::string_view::npos && text[last] == '\\';
}

} // namespace

bool IsDriveRoot(std::string_view path) {
    if (path == "\\") return true;
    return path.size() == 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
           path[1] == ':' && path[2] == '\\';
}

void RemoveTrailingBackslash(std::string& path) {
    // `C:\` keeps its backslash because `C:` alone means the current folder of that drive, not its
    // root.
    if (EndsWithBackslash(path) && !IsDriveRoot(path)) path.pop_back();
}

void AddTrailingBackslash(std::string& path) {
    if (!EndsWithBackslash(path)) path += '\\';
}

void AppendPath(std::string& base, std::string_view name) {
    AddTrailingBackslash(base);
    base += name;
}

bool StaysInside(std::string_view name) {
    if (name.empty()) return true;
    if (name[0] == '\\' || name[0] == '/') return false;
    if (name.size() >= 2 && name[1] == ':' && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return false;
    // Example: `a\..\b` runs 1, 0, 1 and is accepted; `a\..\..\b` runs 1, 0, -1 and is refused.
    int64_t depth = 0; // folders below the base
    size_t start = 0;
    // The loop has no end condition because the last component has no separator after it: the pass
    // with `i` at the end of the name counts it, then returns.
    for (size_t i = 0;; i += Cp932CharacterLength(name, i)) {
        if (i < name.size() && name[i] != '\\' && name[i] != '/') continue;
        const std::string_view component = name.substr(start, i - start);
        if (component == "..") {
            // Tested at each step, not on the final depth: `..\a` ends at 0 but has left the base
            // on the way.
            if (--depth < 0) return false;
        } else if (!component.empty() && component != ".") {
            // Empty components (doubled or final separators) and "." name no new folder, so they
            // leave the depth as it is.
            ++depth;
        }
        if (i >= name.size()) return true;
        start = i + 1;
    }
}

bool AppendPathInside(std::string& base, std::string_view name) {
    if (!StaysInside(name)) return false;
    AppendPath(base, name);
    return true;
}

std::string WithTrailingBackslash(std::string_view path) {
    std::string copy(path);
    AddTrailingBackslash(copy);
    return copy;
}

std::string WithoutTrailingBackslash(std::string_view path) {
    // One byte is enough, since the final character is known to be a single-byte backslash.
    if (EndsWithBackslash(path)) path.remove_suffix(1);
    return std::string(path);
}

std::string GetFileNamePart(std::string_view path) {
    size_t backslash = FindLastCharacter(path, '\\');
    return std::string(backslash == std::string_view::npos ? path : path.substr(backslash + 1));
}

std::string GetDirectoryPart(std::string_view path) {
    size_t backslash = FindLastCharacter(path, '\\');
    return backslash == std::string_view::npos ? std::string() : std::string(path.substr(0, backslash + 1));
}

std::string GetParentFolder(std::string_view path) {
    // `C:\a\b` gives `C:\a`. A path that already ends in a backslash loses only that: `C:\a\`
    // gives `C:\a`.
    return WithoutTrailingBackslash(GetDirectoryPart(path));
}

std::string StripExtension(std::string_view path) {
    size_t dot = FindLastCharacter(path, '.');
    // With a dot only in a folder name the cut falls there: `a.b\c` gives `a`.
    return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

std::string GetExtensionLower(std::string_view path) {
    size_t dot = FindLastCharacter(path, '.');
    return dot == std::string_view::npos ? std::string() : ToLowerAscii(path.substr(dot + 1));
}

std::string ToLowerAscii(std::string_view text) {
    std::string lowered(text);
    // A trail byte can have the value of a capital letter (0x41 to 0x5A); stepping by characters
    // keeps it from being changed into another character.
    for (size_t i = 0; i < lowered.size(); i += Cp932CharacterLength(lowered, i))
        if (lowered[i] >= 'A' && lowered[i] <= 'Z') lowered[i] = static_cast<char>(lowered[i] - 'A' + 'a');
    return lowered;
}
