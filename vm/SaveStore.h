// CSaveStore: where resume saves live; "<memory>" names stay inside the VM, others are files.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "ByteBlock.h"
#include "ByteReader.h"
#include "ByteWriter.h"
#include "Compression.h"

// In-memory saves hold the uncompressed bytes and live as long as the store; a file
// save is folder + "\" + name, compressed as a "GD" file when the caller asks. A name
// that would leave the folder (see AppendPathInside) names no file: every operation on it
// fails as on a file that cannot be written or read.
class CSaveStore {
public:
    explicit CSaveStore(SCompression& compression) : compression_(compression) {}

    static constexpr std::string_view kMemoryPrefix = "<memory>";
    static bool IsMemoryName(std::string_view name);

    bool Write(std::string_view name, std::string_view folder, const CByteWriter& writer, bool compressed);
    bool Read(std::string_view name, std::string_view folder, CByteReader& reader, bool compressed);
    bool Exists(std::string_view name, std::string_view folder) const;
    // A missing save is no failure.
    bool Delete(std::string_view name, std::string_view folder);
    // File to file copies the bytes unchanged; a copy between a file and a memory name
    // converts between the compressed file form and the uncompressed memory form.
    bool Copy(std::string_view folder, std::string_view destination, std::string_view source);

private:
    // The save file's path; false for a name that would leave the folder.
    static bool PathOf(std::string_view folder, std::string_view name, std::string& path);

    SCompression& compression_;
    std::map<std::string, std::unique_ptr<CByteBlock>, std::less<>> memorySaves_;
};
