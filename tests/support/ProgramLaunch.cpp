// Programs run by end-to-end tests: started without a shell, waited for with a time limit.
#include "ProgramLaunch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Pointers to the strings, ending in null, as exec wants them.
std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
    // The pointers lead into the strings themselves, so the vector passed in must outlive them and
    // stay unchanged.
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

pid_t Launch(const ProgramLaunch& launch) {
    if (launch.arguments.empty()) {
        ADD_FAILURE() << "no program to start";
        return -1;
    }
    // posix_spawnp takes pointers to non-const characters, so the const launch is copied. The
    // copies must live until the call returns.
    std::vector<std::string> arguments = launch.arguments;
    std::vector<std::string> environment = launch.environment;
    std::vector<char*> argv = NullTerminated(arguments);
    std::vector<char*> envp = NullTerminated(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!launch.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, launch.workingFolder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (launch.ownProcessGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 makes the child's own process id its group id, which WaitForExit looks for
        // before it kills a whole group.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t process = -1;
    int spawned = posix_spawnp(&process, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so that is reported and not errno.
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
        return -1;
    }
    return process;
}

int WaitForExit(pid_t process, std::chrono::milliseconds timeLimit) {
    // To waitpid and kill, zero and negative ids mean groups or any child, so they must not get
    // through.
    if (process <= 0) {
        ADD_FAILURE() << "no process to wait for";
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    const timespec pause{0, 10 * 1000 * 1000};
    // The status is looked at before the time, so even a limit of 0 checks once.
    do {
        int status = 0;
        pid_t ended = waitpid(process, &status, WNOHANG);
        // A process ended by signal 9 gives 137.
        if (ended == process) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (ended < 0) {
            ADD_FAILURE() << "process " << process << " cannot be waited for: " << std::strerror(errno);
            return -1;
        }
        nanosleep(&pause, nullptr);
    } while (std::chrono::steady_clock::now() < deadline);
    // A negative id kills the whole group. It is used only when the process leads its group;
    // otherwise the group could be the test's own.
    kill(getpgid(process) == process ? -process : process, SIGKILL);
    // Collects the killed process, so that no zombie is left.
    waitpid(process, nullptr, 0);
    ADD_FAILURE() << "process " << process << " did not end within "
                  << std::chrono::duration_cast<std::chrono::seconds>(timeLimit).count()
                  << " s and was killed";
    return -1;
}

int LaunchAndWait(const ProgramLaunch& launch, std::chrono::milliseconds timeLimit) {
    pid_t process = Launch(launch);
    // A failed Launch has already recorded its failure; waiting on -1 would add a second.
    return process > 0 ? WaitForExit(process, timeLimit) : -1;
}
