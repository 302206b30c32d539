// The bytes of a debug file (debug.qzd) as the VM tests write them.
#pragma once

#include "LittleEndianBytes.h"

#include <cstdint>
#include <vector>

// Four letters, the version, four more letters and the key: a valid file has "QDBG",
// version 1 or 2, "KEYC". Each group of letters is given as 4 characters.
inline std::vector<uint8_t> DebugFileBytes(const char* magic, uint32_t version, const char* keyTag,
                                           uint32_t key) {
    std::vector<uint8_t> bytes(magic, magic + 4);
    AppendLittleEndian32(bytes, version);
    bytes.insert(bytes.end(), keyTag, keyTag + 4);
    AppendLittleEndian32(bytes, key);
    return bytes;
}
