// FrameDump: a picture of the window written as a 24-bit BMP file.
#pragma once

#include "WindowBackend.h"

#include <string_view>

namespace platform {

// `hostPath` is a Linux path (UTF-8). The file replaces an old one whole or not at all.
bool WriteBmp24(std::string_view hostPath, const FrameImage& image);

} // namespace platform
