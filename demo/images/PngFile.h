// PngFile: writes 8-bit PNG files from B, G, R, A pixels, for the demo's images and pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// `bgra` holds width x height pixels, rows top to bottom without padding. Without alpha
// the file has no alpha channel. False when the file cannot be written.
bool WritePng(const std::string& path, int32_t width, int32_t height, bool hasAlpha,
              const std::vector<uint8_t>& bgra);
