// CRC-32 over each function's range of the code.
#include "FunctionChecksums.h"

#include <algorithm>
#include <set>
#include <zlib.h>

// Collects the distinct function addresses in a sorted set, then runs zlib's CRC-32 for each
// function up to the next greater address.
std::vector<uint32_t> ComputeFunctionChecksums(const std::vector<SFunction>& functions,
                                               const std::vector<uint8_t>& code) {
    std::set<int64_t> starts;
    for (const SFunction& f : functions) starts.insert(f.address);
    const int64_t codeSize = static_cast<int64_t>(code.size());

    std::vector<uint32_t> checksums;
    for (const SFunction& f : functions) {
        uLong crc = crc32(0L, Z_NULL, 0);
        if (f.address >= 0 && f.address < codeSize) {
            // Functions that share an address get the same bytes: for 0, 12, 12 in 40 bytes, both
            // at 12 cover 12 to 39.
            auto next = starts.upper_bound(f.address);
            const int64_t end = next == starts.end() ? codeSize : std::min(*next, codeSize);
            crc = crc32(crc, code.data() + f.address, static_cast<uInt>(end - f.address));
        }
        checksums.push_back(static_cast<uint32_t>(crc));
    }
    return checksums;
}
