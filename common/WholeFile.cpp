// Whole-file transfers through the platform's file reader and atomic writer.
#include "WholeFile.h"

#include "File.h"

#include <cstdint>
#include <limits>

bool LoadFileToMemory(std::string_view path, IMemory* memory) {
    platform::FileReader reader;
    if (!reader.Open(path)) return false;
    if (reader.Size() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    memory->Clear();
    if (!memory->Alloc(static_cast<int32_t>(reader.Size()))) return false;
    size_t size = static_cast<size_t>(memory->GetSize());
    return reader.Read(memory->GetBuffer(), size) == size;
}

bool SaveMemoryToFile(std::string_view path, IMemory* memory) {
    platform::FileWriter writer;
    if (!writer.Open(path)) return false;
    int32_t size = memory->GetSize();
    if (size > 0 && !writer.Write(memory->GetBuffer(), static_cast<size_t>(size))) return false;
    return writer.Commit();
}
