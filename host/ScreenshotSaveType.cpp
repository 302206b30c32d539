// The screenshot type file: "SST", a NUL, version 0 and the type, little-endian.
#include "ScreenshotSaveType.h"

#include "LittleEndian.h"

#include "File.h"

#include <algorithm>
#include <string>
#include <vector>

bool ReadScreenshotSaveType(std::string_view folder, int32_t& type, std::string_view fileName) {
    std::vector<uint8_t> bytes;
    // Anything longer than a few bytes is not this file.
    if (!platform::ReadWholeFile(std::string(folder) + std::string(fileName), bytes, 4096)) return false;
    // The tag is read as a NUL-terminated string.
    const auto nul = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    if (nul == bytes.end() || std::string(bytes.begin(), nul) != "SST") return false;
    const size_t at = static_cast<size_t>(nul - bytes.begin()) + 1;
    if (bytes.size() < at + 8) return false;
    const int32_t version = ReadLittleEndian32(&bytes[at]);
    const int32_t stored = ReadLittleEndian32(&bytes[at + 4]);
    if (version != 0 || (stored != 0 && stored != 1)) return false;
    type = stored;
    return true;
}

bool WriteScreenshotSaveType(std::string_view folder, std::string_view fileName, int32_t type) {
    uint8_t bytes[12] = {'S', 'S', 'T', 0};
    WriteLittleEndian32(bytes + 4, 0);
    WriteLittleEndian32(bytes + 8, type);
    return platform::WriteWholeFile(std::string(folder) + std::string(fileName), bytes, sizeof bytes);
}

int32_t GetScreenshotSaveType(std::string_view folder, std::string_view fileName) {
    int32_t type = 0;
    ReadScreenshotSaveType(folder, type, fileName);
    return type;
}
