// The address-space cap and the resident peak, read from /proc/self.
#include "MemoryLimit.h"

#include <fstream>
#include <string>

namespace {

// A "Vm...:   N kB" line of /proc/self/status, in bytes; 0 when it is missing.
uint64_t StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::stoull(line.substr(key.size() + 1)) * 1024;
    return 0;
}

} // namespace

MemoryLimit::MemoryLimit(uint64_t allowance) {
    // The peak so far is forgotten: from here on it is this test's.
    std::ofstream("/proc/self/clear_refs") << "5";
    residentAtStart_ = StatusBytes("VmRSS");
#if !defined(__SANITIZE_ADDRESS__)
    if (getrlimit(RLIMIT_AS, &previous_) == 0) {
        rlimit capped = previous_;
        capped.rlim_cur = StatusBytes("VmSize") + allowance;
        if (previous_.rlim_cur == RLIM_INFINITY || capped.rlim_cur < previous_.rlim_cur)
            capped_ = setrlimit(RLIMIT_AS, &capped) == 0;
    }
#endif
}

MemoryLimit::~MemoryLimit() {
    if (capped_) setrlimit(RLIMIT_AS, &previous_);
}

uint64_t MemoryLimit::PeakGrowth() const {
    const uint64_t peak = StatusBytes("VmHWM");
    return peak > residentAtStart_ ? peak - residentAtStart_ : 0;
}
