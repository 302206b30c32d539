// Whole-file transfers through the platform's file reader and atomic writer.
#include "WholeFile.h"

#include "File.h"

#include <algorithm>
#include <cstdint>
#include <limits>

bool LoadFileToMemory(std::string_view path, IMemory* memory, uint64_t maxSize) {
    maxSize = std::min<uint64_t>(maxSize, std::numeric_limits<int32_t>::max());
    return platform::ReadWholeFileInto(path, maxSize, [memory](size_t size, uint8_t*& buffer) {
        memory->Clear();
        // An IMemory holds at least one byte: an empty file is no content.
        if (size == 0 || !memory->Alloc(static_cast<int32_t>(size))) return false;
        buffer = memory->GetBuffer();
        return true;
    });
}

bool SaveMemoryToFile(std::string_view path, IMemory* memory) {
    platform::FileWriter writer;
    if (!writer.Open(path)) return false;
    int32_t size = memory->GetSize();
    if (size > 0 && !writer.Write(memory->GetBuffer(), static_cast<size_t>(size))) return false;
    return writer.Commit();
}
