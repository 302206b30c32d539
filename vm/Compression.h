// SCompression: the VM's hold on the compression library's two objects.
#pragma once

#include <cstdint>

#include "ICompression.h"

inline constexpr const char* kCompressionModuleName = "Sablewick.dll";

struct SCompression {
    // The version bytes of the compressed save files this holder writes and reads.
    uint8_t version1 = 1;
    uint8_t version2 = 1;
    IDecompressor* decompressor = nullptr;
    ICompressor* compressor = nullptr;

    SCompression() = default;
    SCompression(const SCompression&) = delete;
    SCompression& operator=(const SCompression&) = delete;
    ~SCompression() { Release(); }

    // Releases the compressor, then the decompressor.
    void Release();
};

// Each releases what the holder holds of its kind, then asks the loaded library; true
// when an object came back.
bool GetDecompressInterface(SCompression& holder);
bool GetCompressInterface(SCompression& holder);

// Whether `unpackedSize` bytes can have come from `packedSize` compressed bytes. The
// library's streams cannot expand more than 1032 to 1, so a larger claim in a header is
// damage, refused before anything is allocated for it.
constexpr bool IsPlausibleUnpackedSize(uint64_t packedSize, uint64_t unpackedSize) {
    constexpr uint64_t kMaximumRatio = 1032;
    constexpr uint64_t kStreamOverhead = 64;
    return unpackedSize <= packedSize * kMaximumRatio + kStreamOverhead;
}
