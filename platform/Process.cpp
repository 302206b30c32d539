// Starting programs with posix_spawnp: an argument vector, never a shell.
#include "Process.h"

#include "AsciiCase.h"

#include <csignal>
#include <spawn.h>
#include <string_view>

extern char** environ;

namespace platform {
namespace {

// "scheme:" at the start of a target, as in a URL; empty for a path.
std::string_view UrlScheme(std::string_view target) {
    size_t colon = target.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    for (size_t i = 0; i < colon; ++i) {
        char c = target[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other)) return {};
    }
    return target.substr(0, colon);
}

} // namespace

bool StartProgram(const std::vector<std::string>& argv, const std::string& workingFolder) {
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The child starts with default signal handling and nothing blocked, whatever this
    // process (SDL, the audio thread) has set up.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    bool ok =
        workingFolder.empty() || posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str()) == 0;
    pid_t child;
    ok = ok && posix_spawnp(&child, arguments[0], &actions, &attributes, arguments.data(), environ) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return ok;
}

bool OpenWithDesktop(const std::string& target, const std::string& workingFolder) {
    if (target.empty()) return false;
    // Only web addresses and paths: other schemes could start any handler on the desktop.
    std::string_view scheme = UrlScheme(target);
    if (!scheme.empty() && !EqualsIgnoringAsciiCase(scheme, "http") &&
        !EqualsIgnoringAsciiCase(scheme, "https"))
        return false;
    // A path starting with '-' must not read as an option.
    std::string argument = target[0] == '-' ? "./" + target : target;
    return StartProgram({"xdg-open", argument}, workingFolder);
}

} // namespace platform
