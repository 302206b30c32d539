// FrameComparison: pixel by pixel, the alpha bytes left out (the dump has none).
#include "FrameComparison.h"

#include <cstdio>

namespace {

// Prints the bytes in memory order, blue first. Six digits and the closing NUL fit the 8
// characters.
std::string Hex(const uint8_t* bgr) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", bgr[0], bgr[1], bgr[2]);
    return text;
}

} // namespace

// The expected rows must cover the picture's whole size with four bytes a pixel; only the
// picture's width and height bound the loops.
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
            // Counts before comparing with the limit: with a limit of 8 the ninth difference is
            // still counted but no longer listed.
            if (++count <= limit)
                differences.push_back(std::to_string(x) + "," + std::to_string(y) + ": got " + Hex(got) +
                                      ", want " + Hex(want));
        }
    return differences;
}
