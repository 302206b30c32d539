// DemoImages: the demo game's CG images, computed from small formulas so that the build
// can write them and the tests can compare against the very same pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DemoImage {
    int32_t number;       // the CG number the game asks for
    std::string fileName; // the member's file name in the archive folder; its digits are the number
    int32_t width, height;
    bool hasAlpha;             // written with an alpha channel (the surface gets an alpha plane)
    std::vector<uint8_t> bgra; // rows top to bottom, four bytes B, G, R, A per pixel, no padding
};

// The CG numbers the demo game draws.
namespace demo_cg {
inline constexpr int32_t kBackground = 1; // 640 x 480, opaque: colour ramps over a checker
inline constexpr int32_t kBall = 2;       // 64 x 64, a disc whose alpha fades at the rim
inline constexpr int32_t kMask = 3;       // 128 x 128, alpha only: a soft diamond
inline constexpr int32_t kTile = 4;       // 64 x 64, opaque: a framed checker
inline constexpr int32_t kStripes = 5;    // 128 x 128, opaque: coloured bands
} // namespace demo_cg

// Every image of the demo, in CG number order.
std::vector<DemoImage> DemoImages();
