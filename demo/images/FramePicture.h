// FramePicture: the host's frame dump (a bottom-up 24-bit BMP) read back as rows of pixels,
// for the demo's picture and the tests that compare frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FramePicture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> bgr; // rows top to bottom, three bytes B, G, R a pixel, no padding
};

// False, with the reason in `error`, unless the file is a whole 24-bit BMP.
bool ReadFramePicture(const std::string& path, FramePicture& picture, std::string& error);
