// FrameDumpFile: the host's frame dump (a 24-bit BMP) read back for comparison.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct FramePicture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> bgr; // rows top to bottom, three bytes a pixel, no padding
};

// False, with the reason in `error`, unless the file is a whole bottom-up 24-bit BMP.
bool ReadFrameDump(const std::filesystem::path& path, FramePicture& picture, std::string& error);

// The first pixels whose B, G, R differ from the B, G, R, A rows of `expected` (up to
// `limit` of them, "x,y: got BBGGRR, want BBGGRR"), and their count; empty when all agree.
std::vector<std::string> FrameDifferences(const FramePicture& picture, const std::vector<uint8_t>& expected,
                                          size_t limit, size_t& count);
