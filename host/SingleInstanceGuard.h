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

    enum class Result {
        Acquired,
        HeldElsewhere, // another process holds the lock: the game is running already
        Unavailable,   // no safe folder for the lock, or its file cannot be opened
    };
    // Takes the lock named after `bootName` (CP932). The lock is held until destruction
    // (and the system drops it when the process ends in any way).
    Result Acquire(std::string_view bootName);

  private:
    int descriptor_ = -1;
};

// The folder of the lock files, one only the user can write: $XDG_RUNTIME_DIR, else a
// folder "orbisk-<user id>" of our own in the temporary folder ($TMPDIR, else /tmp),
// made with mode 0700. A folder that is not a directory owned by the user, or that others
// may write to (ours: whose mode is not 0700), is refused: empty then.
std::string LockFolder();
// The lock file "<name>.lock" in LockFolder(); empty when there is none. Every byte of
// the name outside [A-Za-z0-9_.-] is written as "%XX", so the name can only ever name a
// file in that folder; a very long name is cut and ends in a hash of the whole name.
std::string LockFilePath(std::string_view bootName);
