// 24-bit BMP files: bottom-up rows of B, G, R padded to four bytes.
#include "FrameDump.h"

#include "File.h"
#include "FilePath.h"

#include <cstdint>
#include <vector>

namespace platform {

namespace {

// Builds a whole 24-bit BMP in memory and writes it in one go. WriteBmp24 appends the headers
// through Put16 and Put32, which store numbers low byte first, then the pixel rows from last to
// first, leaving out each pixel's fourth byte. Nothing is patched afterwards, so the row and image
// sizes have to be known before the first byte goes in.
void Put16(std::vector<uint8_t>& bytes, uint32_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

} // namespace

bool WriteBmp24(std::string_view hostPath, const FrameImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4)
        return false;
    // Three bytes a pixel, rounded up to a multiple of four: a width of 5 gives 15 + 3 = 18,
    // masked down to 16.
    const uint32_t rowBytes = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(image.height);
    std::vector<uint8_t> bytes;
    bytes.reserve(54 + imageBytes);
    bytes.push_back('B');
    bytes.push_back('M');
    Put32(bytes, 54 + imageBytes);
    Put32(bytes, 0);
    Put32(bytes, 54);
    Put32(bytes, 40);
    Put32(bytes, static_cast<uint32_t>(image.width));
    Put32(bytes, static_cast<uint32_t>(image.height));
    Put16(bytes, 1);
    Put16(bytes, 24);
    Put32(bytes, 0);
    Put32(bytes, imageBytes);
    Put32(bytes, 2835); // 72 dpi
    Put32(bytes, 2835);
    Put32(bytes, 0);
    Put32(bytes, 0);
    for (int32_t y = image.height - 1; y >= 0; --y) {
        const uint8_t* pixel = &image.pixels[static_cast<size_t>(y) * image.width * 4];
        for (int32_t x = 0; x < image.width; ++x, pixel += 4)
            bytes.insert(bytes.end(), pixel, pixel + 3);
        // Zero bytes up to the rounded row length: one for a width of 5, none for a width of 4.
        bytes.resize(bytes.size() + (rowBytes - static_cast<uint32_t>(image.width) * 3), 0);
    }
    return WriteWholeFile(ToSystemPath(hostPath), bytes.data(), bytes.size());
}

} // namespace platform
