// System paths <-> Linux paths, with the case-insensitive lookup of missing components.
#include "FilePath.h"

#include "AsciiCase.h"
#include "Encoding.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace platform {
namespace {

bool Exists(const std::string& hostPath) {
    struct stat info;
    return lstat(hostPath.c_str(), &info) == 0;
}

// The entry of `folder` equal to `name` ignoring ASCII case; the smallest such name
// when several match, so the answer does not depend on the folder's listing order.
bool FindEntryIgnoringCase(const std::string& folder, std::string_view name, std::string& found) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    bool any = false;
    while (dirent* entry = readdir(dir)) {
        std::string_view candidate = entry->d_name;
        if (EqualsIgnoringAsciiCase(candidate, name) && (!any || candidate < found)) {
            found = candidate;
            any = true;
        }
    }
    closedir(dir);
    return any;
}

// Rebuilds `path` component by component, replacing each missing one by a
// case-insensitive match in its folder. Once one matches nothing, the rest is kept.
std::string ResolveIgnoringCase(const std::string& path) {
    std::string resolved;
    size_t start = 0;
    bool lookingUp = true;
    while (start <= path.size()) {
        size_t end = std::min(path.find('/', start), path.size());
        std::string_view component(path.data() + start, end - start);
        std::string name(component);
        if (lookingUp && !component.empty() && component != "." && component != "..") {
            if (!Exists(resolved + name)) {
                std::string match;
                if (FindEntryIgnoringCase(resolved, component, match))
                    name = match;
                else
                    lookingUp = false;
            }
        }
        resolved += name;
        if (end == path.size()) break;
        resolved += '/';
        start = end + 1;
    }
    return resolved;
}

} // namespace

std::string ToHostPath(std::string_view systemPath) {
    // Decode first: afterwards every '\' byte is a real backslash, never a trail byte.
    std::string path = Cp932ToUtf8(systemPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || Exists(path)) return path;
    return ResolveIgnoringCase(path);
}

std::string ToSystemPath(std::string_view hostPath) {
    std::string path(hostPath);
    std::replace(path.begin(), path.end(), '/', '\\');
    return Utf8ToCp932(path);
}

size_t FindLastSeparator(std::string_view systemPath) {
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < systemPath.size(); i += Cp932CharacterLength(systemPath, i))
        if (systemPath[i] == '\\' || systemPath[i] == '/') last = i;
    return last;
}

} // namespace platform
