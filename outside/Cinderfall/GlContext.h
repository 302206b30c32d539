// GlContext: the library's one offscreen GL 3.3 core context. Devices draw into framebuffer
// objects and hand finished pictures to their window, so the context needs no window of the
// host's and works the same on a desktop and in headless runs.
#pragma once

#include <cstdint>

namespace cinderfall {

// Limits of the GL implementation, read when the context is made.
struct GlLimits {
    int maxTextureSize = 0;
    int maxSamples = 0;

    // Whether a texture or renderbuffer of these sides can be made: neither empty nor
    // beyond the implementation's largest.
    bool FitsSides(uint32_t width, uint32_t height) const {
        const uint32_t limit = static_cast<uint32_t>(maxTextureSize);
        return width != 0 && height != 0 && width <= limit && height <= limit;
    }
};

// True when the context exists and is current, making it on the first call; false when no
// GL 3.3 core can be had (or ORBISK_GPU_UNAVAILABLE=1 asks to pretend so), then and later.
// Every entry point that calls GL asks this first: the window's own renderer may have made
// its context current in between.
bool AcquireGl();
// Valid after AcquireGl answered true.
const GlLimits& Limits();

} // namespace cinderfall
