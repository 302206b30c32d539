// Moving a whole file into or out of an IMemory.
#pragma once

#include "IMemory.h"

#include <cstdint>
#include <limits>
#include <string_view>

// Replaces the memory's contents by the file's bytes. False when the file cannot be
// opened, is empty, larger than `maxSize` or than an IMemory can hold, or cannot be read
// whole.
bool LoadFileToMemory(std::string_view path, IMemory* memory,
                      uint64_t maxSize = std::numeric_limits<int32_t>::max());

// Writes all of the memory's bytes as the file. The file is replaced whole or not at
// all: on failure the old file is left as it was.
bool SaveMemoryToFile(std::string_view path, IMemory* memory);
