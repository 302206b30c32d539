// SingleInstanceGuard: one running copy per BootName, through a locked file.
#pragma once

#include <string>
#include <string_view>

class SingleInstanceGuard {
  public:
    SingleInstanceGuard() = default;
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;
    ~SingleInstanceGuard();

    // Takes the lock named after `bootName` (CP932). False when another process holds
    // it or the lock file cannot be made. The lock is held until destruction (and the
    // system drops it when the process ends in any way).
    bool Acquire(std::string_view bootName);

  private:
    int descriptor_ = -1;
};

// The lock file: "<name>.lock" in $XDG_RUNTIME_DIR, or "<name>-<user id>.lock" in /tmp
// when that is not set. Every byte of the name outside [A-Za-z0-9_.-] is written as
// "%XX", so the name can only ever name a file in that folder; a very long name is cut
// and ends in a hash of the whole name.
std::string LockFilePath(std::string_view bootName);
