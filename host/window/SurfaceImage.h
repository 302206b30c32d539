// The main surface written as a BMP or JPEG file, replacing the file whole or not at all.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct SurfacePixels {
    const uint8_t* top = nullptr; // the first row
    int32_t pitch = 0;            // bytes from one row to the next
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0; // 24 (B, G, R) or 32 (B, G, R, A)
};

// A 24-bit bottom-up BMP; rows of (width * 3 + 3) & ~3 bytes.
bool WriteBmpFile(std::string_view systemPath, const SurfacePixels& surface);
// A JPEG of quality 90, one Cb and one Cr per 2 x 2 luma samples.
bool WriteJpegFile(std::string_view systemPath, const SurfacePixels& surface);
// The same JPEG in memory; false when the encoder fails.
bool EncodeJpeg(const SurfacePixels& surface, std::vector<uint8_t>& jpeg);
