// FrameDumpFile: BMP header checks, bottom-up rows and a pixel comparison.
#include "FrameDumpFile.h"

#include "FileContents.h"

#include <cstdio>

namespace {

// Reads a little-endian number: 80 02 00 00 gives 640. The caller must make sure that at + 3 is
// inside the vector. The top byte is widened to unsigned first, since shifting a byte of 128 or
// more by 24 would not fit an int.
uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
}

std::string Hex(const uint8_t* bgr) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", bgr[0], bgr[1], bgr[2]);
    return text;
}

} // namespace

bool ReadFrameDump(const std::filesystem::path& path, FramePicture& picture, std::string& error) {
    const std::vector<uint8_t> bytes = ReadFileByteValues(path);
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the size check has to
    // come first: it keeps the header reads here and below in range.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || bytes[28] != 24) {
        error = path.string() + " is no 24-bit BMP (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    picture.width = static_cast<int32_t>(Read32(bytes, 18));
    picture.height = static_cast<int32_t>(Read32(bytes, 22));
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    const size_t offset = Read32(bytes, 10), rowBytes = (static_cast<size_t>(picture.width) * 3 + 3) & ~size_t{3};
    // A top-down BMP stores a negative height and is refused here as well.
    if (picture.width <= 0 || picture.height <= 0 || offset + rowBytes * picture.height > bytes.size()) {
        error = path.string() + " is cut short";
        return false;
    }
    picture.bgr.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    for (int32_t y = 0; y < picture.height; ++y) {
        // The file's first row is the bottom one, so y 0 reads the last stored row. Only width * 3
        // bytes are copied, which drops the padding.
        const uint8_t* row = &bytes[offset + rowBytes * (picture.height - 1 - y)];
        std::copy(row, row + picture.width * 3, &picture.bgr[static_cast<size_t>(y) * picture.width * 3]);
    }
    return true;
}

std::vector<std::string> FrameDifferences(const FramePicture& picture, const std::vector<uint8_t>& expected,
                                          size_t limit, size_t& count) {
    std::vector<std::string> differences;
    count = 0;
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            const size_t at = static_cast<size_t>(y) * picture.width + x;
            const uint8_t* got = &picture.bgr[at * 3];
            const uint8_t* want = &expected[at * 4];
            if (got[0] == want[0] && got[1] == want[1] && got[2] == want[2]) continue;
            // The count goes on past the limit, so the caller learns the full number of
            // differences from a short list.
            if (++count <= limit)
                differences.push_back(std::to_string(x) + "," + std::to_string(y) + ": got " + Hex(got) + ", want " +
                                      Hex(want));
        }
    return differences;
}
