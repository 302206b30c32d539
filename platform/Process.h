// Starting other programs: no shell, an argument vector.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts `argv[0]` (looked up on PATH) with the arguments in `workingFolder` (a Linux
// path; empty: the current one). Does not wait. False when it cannot be started.
bool StartProgram(const std::vector<std::string>& argv, const std::string& workingFolder);

// Opens a folder or URL in the user's desktop (xdg-open); `target` is a Linux path or URL.
bool OpenWithDesktop(const std::string& target, const std::string& workingFolder);

} // namespace platform
