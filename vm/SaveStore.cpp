// CSaveStore: the switch between in-memory saves and save files.
#include "SaveStore.h"

#include "CompressedFile.h"
#include "File.h"
#include "PathText.h"

#include <cstring>

// Routes save operations by name: one that starts with the memory prefix goes to a map of byte
// blocks, any other becomes a path under the folder and goes to a file. On the file side the path
// is built first, and its failure ends the operation before the disk is touched. Copy is made of
// Read and Write, so it follows the same routes.
bool CSaveStore::IsMemoryName(std::string_view name) { return name.substr(0, kMemoryPrefix.size()) == kMemoryPrefix; }

bool CSaveStore::PathOf(std::string_view folder, std::string_view name, std::string& path) {
    path = folder;
    return AppendPathInside(path, name);
}

bool CSaveStore::Write(std::string_view name, std::string_view folder, const CByteWriter& writer, bool compressed) {
    if (IsMemoryName(name)) {
        auto entry = std::make_unique<CByteBlock>();
        // The new block is sized and filled before it enters the map, so a failed allocation
        // leaves an earlier save of that name intact.
        if (!entry->SetSize(writer.Length())) return false;
        if (writer.Length() > 0) std::memcpy(entry->Data(), writer.Data(), writer.Length());
        // Replaces any earlier save of this name and frees its block.
        memorySaves_[std::string(name)] = std::move(entry);
        return true;
    }
    std::string path;
    if (!PathOf(folder, name, path)) return false;
    if (compressed) return WriteCompressedFile(compression_, path.c_str(), writer.Data(), writer.Length());
    return writer.SaveToFile(path.c_str());
}

bool CSaveStore::Read(std::string_view name, std::string_view folder, CByteReader& reader, bool compressed) {
    if (IsMemoryName(name)) {
        auto entry = memorySaves_.find(name);
        if (entry == memorySaves_.end()) return false;
        return reader.Assign(entry->second->Size(), entry->second->Data());
    }
    std::string path;
    if (!PathOf(folder, name, path)) return false;
    if (!compressed) return reader.LoadFile(path.c_str(), kMaxSaveDataSize);
    // Inflated straight into the reader: the bytes are not copied again.
    return ReadCompressedFile(reader.Fill(), compression_, path.c_str()) && reader.Size() >= 1;
}

bool CSaveStore::Exists(std::string_view name, std::string_view folder) const {
    if (IsMemoryName(name)) return memorySaves_.find(name) != memorySaves_.end();
    std::string path;
    return PathOf(folder, name, path) && platform::IsFile(path);
}

bool CSaveStore::Delete(std::string_view name, std::string_view folder) {
    if (IsMemoryName(name)) {
        auto entry = memorySaves_.find(name);
        if (entry != memorySaves_.end()) memorySaves_.erase(entry);
        return true;
    }
    std::string path;
    if (!PathOf(folder, name, path)) return false;
    return !platform::IsFile(path) || platform::RemoveFile(path);
}

bool CSaveStore::Copy(std::string_view folder, std::string_view destination, std::string_view source) {
    const bool sourceInMemory = IsMemoryName(source);
    const bool destinationInMemory = IsMemoryName(destination);
    CByteReader reader;
    // The flag is set only from file to memory. From file to file it is false here and in Write,
    // so a compressed file is carried over without being inflated.
    if (!Read(source, folder, reader, !sourceInMemory && destinationInMemory)) return false;
    // The writer holds its own full copy before Write starts, so source and destination may be the
    // same name.
    CByteWriter writer;
    if (reader.Size() > 0 && !writer.AppendBytes(reader.Size(), reader.Data())) return false;
    return Write(destination, folder, writer, sourceInMemory && !destinationInMemory);
}
