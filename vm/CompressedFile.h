// The compressed save file: "G", "D", two version bytes, the raw size, then the data.
#pragma once

#include <cstdint>

#include "ByteBlock.h"
#include "Compression.h"

inline constexpr int32_t kCompressedFileHeaderSize = 8;
// The largest save the machine reads: a "GD" file's claimed raw size, the "GD" file
// itself, and an uncompressed save file. A claim above it is damage, refused before
// anything is allocated for it; a game's saves are a few megabytes.
inline constexpr uint32_t kMaxSaveDataSize = 256u << 20;

// Compresses the bytes with the holder's compressor and writes the file.
bool WriteCompressedFile(SCompression& holder, const char* path, const void* data, int32_t size);
// Reads and decompresses a file that carries the holder's version bytes into `block`.
// False for a missing, short or damaged file, other magic or versions, or a raw size
// the data cannot hold or above kMaxSaveDataSize; the block is then empty.
bool ReadCompressedFile(CByteBlock& block, SCompression& holder, const char* path);
