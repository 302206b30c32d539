// Programs run by end-to-end tests: started without a shell, waited for with a time limit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

struct ProgramLaunch {
    // The program first, then its arguments; a name without '/' is looked up in PATH.
    std::vector<std::string> arguments{};
    // Its whole environment, one "NAME=value" each (see ChildEnvironment).
    std::vector<std::string> environment{};
    // Where it starts; empty for the test's own current folder.
    std::string workingFolder{};
    // In a process group of its own, so that a run that hangs is killed with all it started.
    bool ownProcessGroup = false;
};

// Starts the program and returns at once: its process id, or -1 and a test failure.
pid_t Launch(const ProgramLaunch& launch);

// Waits for a launched process: its exit code, or 128 + the signal that ended it. A run
// that does not end within `timeLimit` is killed (with its process group, when it leads
// one) and gives -1 and a test failure; so does a process id of -1.
int WaitForExit(pid_t process, std::chrono::milliseconds timeLimit);

// Launch, then WaitForExit.
int LaunchAndWait(const ProgramLaunch& launch, std::chrono::milliseconds timeLimit);
