// 32-bit values stored lowest byte first, as the bytes of test files and read back from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The 4 bytes of `value`, lowest first (a negative int32_t gives its two's complement).
inline std::string LittleEndian32Bytes(uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// Appends the 4 bytes of `value`, lowest first, to bytes held as numbers.
inline void AppendLittleEndian32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The value whose 4 bytes start at `offset` of `bytes`, lowest first.
inline uint32_t LittleEndian32At(std::string_view bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[offset + i]);
    return value;
}
