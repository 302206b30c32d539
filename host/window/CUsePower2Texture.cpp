// The power-of-two setting file: "P2T", a NUL, version 0 and the flag, little-endian.
#include "CUsePower2Texture.h"

#include "LittleEndian.h"

#include "File.h"

#include <algorithm>
#include <vector>

bool CUsePower2Texture::Load() {
    use_ = true;
    if (folder_.empty()) return false;
    const std::string path = folder_ + std::string(kFileName);
    if (!platform::IsFile(path)) return true;
    std::vector<uint8_t> bytes;
    // Anything longer than a few bytes is not this file.
    if (!platform::ReadWholeFile(path, bytes, 4096)) return false;
    // The tag is read as a NUL-terminated string.
    const auto nul = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    if (nul == bytes.end() || std::string(bytes.begin(), nul) != "P2T") return false;
    const size_t at = static_cast<size_t>(nul - bytes.begin()) + 1;
    if (bytes.size() < at + 8 || ReadLittleEndian32(&bytes[at]) != 0) return false;
    use_ = ReadLittleEndian32(&bytes[at + 4]) != 0;
    return true;
}

bool CUsePower2Texture::Save() const {
    if (folder_.empty()) return false;
    uint8_t bytes[12] = {'P', '2', 'T', 0};
    WriteLittleEndian32(bytes + 4, 0);
    WriteLittleEndian32(bytes + 8, use_ ? 1 : 0);
    return platform::WriteWholeFile(folder_ + std::string(kFileName), bytes, sizeof bytes);
}
