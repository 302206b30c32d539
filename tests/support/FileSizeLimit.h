// A limit on the size of the files this process writes, for tests of failed writes.
#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives, files may grow to `limit` bytes: a longer write fails part way, as on a
// full disk (the signal such a write raises is ignored). Both are put back afterwards.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit);
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit();

  private:
    rlimit previousLimit_{};
    struct sigaction previousAction_ {};
};
