// The documents and application-data folders from the XDG settings.
#include "UserFolders.h"

#include "FilePath.h"

#include <cstdlib>
#include <fstream>
#include <optional>

namespace platform {
namespace {

// An environment value that names an absolute folder, else empty (XDG ignores relative ones).
std::string AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

// $HOME without its trailing slashes, or nullopt when it is not set. The root folder
// comes out empty, so that "/Documents" appends to any home with a single slash.
std::optional<std::string> HomeFolder() {
    const char* value = std::getenv("HOME");
    if (!value || !value[0]) return std::nullopt;
    std::string home = value;
    while (!home.empty() && home.back() == '/')
        home.pop_back();
    return home;
}

std::string SystemFolder(std::string hostFolder) {
    while (hostFolder.size() > 1 && hostFolder.back() == '/')
        hostFolder.pop_back();
    return ToSystemPath(hostFolder);
}

// The folder of a line XDG_DOCUMENTS_DIR="..." (shell quoting with backslash escapes),
// or empty when the line is something else. Only "$HOME/..." and absolute paths count.
std::string DocumentsLineValue(std::string_view line, const std::string& home) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    line.remove_prefix(start);
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR=\"";
    if (!line.starts_with(key)) return {};
    std::string value;
    bool closed = false;
    for (size_t i = key.size(); i < line.size(); ++i) {
        if (line[i] == '"') {
            closed = true;
            break;
        }
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value += line[i];
    }
    if (!closed) return {};
    if (value.starts_with("$HOME/")) return home + value.substr(5);
    return value.starts_with("/") ? value : "";
}

} // namespace

std::string GetDocumentsFolder() {
    std::optional<std::string> homeFolder = HomeFolder();
    if (!homeFolder) return {};
    const std::string& home = *homeFolder;
    std::string config = AbsoluteVariable("XDG_CONFIG_HOME");
    if (config.empty()) config = home + "/.config";

    std::string documents;
    std::ifstream file(config + "/user-dirs.dirs");
    for (std::string line; std::getline(file, line);) {
        // Later lines win, as when the file is read by a shell.
        std::string value = DocumentsLineValue(line, home);
        if (!value.empty()) documents = value;
    }
    return SystemFolder(documents.empty() ? home + "/Documents" : documents);
}

std::string GetApplicationDataFolder() {
    std::string data = AbsoluteVariable("XDG_DATA_HOME");
    if (!data.empty()) return SystemFolder(data);
    std::optional<std::string> home = HomeFolder();
    if (!home) return {};
    return SystemFolder(*home + "/.local/share");
}

} // namespace platform
