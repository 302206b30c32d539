// A cap on the memory this process may map while a test runs, and the peak of what it
// really used meanwhile: for loaders that must allocate nothing large for a file that
// claims a huge size.
#pragma once

#include <cstdint>
#include <sys/resource.h>

class MemoryLimit {
  public:
    // The address space may grow by `allowance` bytes beyond what is mapped now. Under
    // AddressSanitizer, which maps terabytes of shadow up front, no cap is set; the peak
    // is measured all the same.
    explicit MemoryLimit(uint64_t allowance);
    MemoryLimit(const MemoryLimit&) = delete;
    MemoryLimit& operator=(const MemoryLimit&) = delete;
    // Puts the old cap back.
    ~MemoryLimit();

    // How far the resident memory rose above its size when the object was made.
    uint64_t PeakGrowth() const;

  private:
    rlimit previous_{};
    bool capped_ = false;
    uint64_t residentAtStart_ = 0;
};
