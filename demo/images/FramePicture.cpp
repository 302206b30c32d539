// FramePicture: the BMP header checked against the file's length, rows turned top down.
#include "FramePicture.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// Reads a whole BMP file into memory, checks its header against the bytes really there, and copies
// the pixel rows out in reverse order without their padding. Read32 assembles little-endian header
// fields and does no bounds check, so the 54-byte test in ReadFramePicture must come before its
// first use.
uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
}

} // namespace

bool ReadFramePicture(const std::string& path, FramePicture& picture, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened yields no bytes and is turned away by the size test below.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || bytes[28] != 24) {
        error = path + " is no 24-bit BMP (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    const int32_t width = static_cast<int32_t>(Read32(bytes, 18)),
                  height = static_cast<int32_t>(Read32(bytes, 22));
    const size_t offset = Read32(bytes, 10);
    // Bottom-up pictures only, as the host writes them; the size bound keeps the sums small.
    if (width <= 0 || height <= 0 || width > 65536 || height > 65536) {
        error = path + ": a picture of " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    // BMP rows are padded to a multiple of four bytes: a width of 5 has 15 bytes of pixels and
    // takes 16.
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    // The offset is tested first so that the subtraction cannot wrap around.
    if (offset > bytes.size() || (bytes.size() - offset) / rowBytes < static_cast<size_t>(height)) {
        error = path + " is cut short";
        return false;
    }
    // The picture is touched only after every check has passed, so a failed read leaves it as it
    // was.
    picture.width = width;
    picture.height = height;
    picture.bgr.resize(static_cast<size_t>(width) * height * 3);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = &bytes[offset + rowBytes * static_cast<size_t>(height - 1 - y)];
        std::copy(row, row + static_cast<size_t>(width) * 3,
                  &picture.bgr[static_cast<size_t>(y) * width * 3]);
    }
    return true;
}
