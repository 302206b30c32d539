// DemoImages: each CG of the demo as a formula over its pixel position.
#include "DemoImages.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Builds each picture by running a small colour formula once per pixel and packing the result as
// B, G, R, A bytes. DemoImages hands Make a size and a lambda; Make calls the lambda row by row
// and passes its results through Clamp, so a formula may overshoot 0 to 255 and be cut to a flat
// maximum or minimum. The formulas use integers only and depend on nothing but x and y, so
// repeated calls give the same bytes.
uint8_t Clamp(int32_t value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

template <class Shade>
DemoImage Make(int32_t number, const char* fileName, int32_t width, int32_t height, bool hasAlpha,
               Shade shade) {
    DemoImage image{number, fileName, width, height, hasAlpha, {}};
    // The cast comes first so that the whole product is computed in size_t, not in 32 bits.
    image.bgra.resize(static_cast<size_t>(width) * height * 4);
    uint8_t* pixel = image.bgra.data();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x, pixel += 4) {
            // Reset for every pixel: a formula that leaves alpha alone gets an opaque pixel, and
            // nothing carries over from the pixel before.
            int32_t r = 0, g = 0, b = 0, a = 255;
            shade(x, y, r, g, b, a);
            pixel[0] = Clamp(b);
            pixel[1] = Clamp(g);
            pixel[2] = Clamp(r);
            pixel[3] = hasAlpha ? Clamp(a) : 255;
        }
    return image;
}

} // namespace

std::vector<DemoImage> DemoImages() {
    std::vector<DemoImage> images;
    images.push_back(Make(demo_cg::kBackground, "background0001.png", 640, 480, false,
                          [](int32_t x, int32_t y, int32_t& r, int32_t& g, int32_t& b, int32_t&) {
                              // Dividing by width - 1 lets the ramp reach both ends: x = 0 gives 0
                              // and x = 639 gives 255.
                              r = x * 255 / 639;
                              g = y * 255 / 479;
                              b = ((x / 40 + y / 40) & 1) ? 160 : 64;
                          }));
    images.push_back(Make(demo_cg::kBall, "ball0002.png", 64, 64, true,
                          [](int32_t x, int32_t y, int32_t& r, int32_t& g, int32_t& b, int32_t& a) {
                              // Distance from the centre in half pixels, squared: 4096 at the rim.
                              const int32_t dx = 2 * x - 63, dy = 2 * y - 63;
                              r = 255 - 2 * y;
                              g = 96 + 2 * x;
                              b = 255 - x - y;
                              // The quarter turns the squared distance into a soft edge: at x =
                              // 31, y = 31 it is 1023, clamped to 255; at x = 0, y = 31 it is 126
                              // / 4 = 31; in the corner it is negative and becomes 0.
                              a = (4096 - dx * dx - dy * dy) / 4;
                          }));
    images.push_back(Make(demo_cg::kMask, "mask0003.png", 128, 128, true,
                          [](int32_t x, int32_t y, int32_t& r, int32_t& g, int32_t& b, int32_t& a) {
                              r = g = b = 0;
                              // The two halved distances add up to a diamond: the centre gives 3 *
                              // 127 - 90 = 291, clamped to 255, the middle of the left edge 3 * 64
                              // - 90 = 102, and a corner 3 - 90, clamped to 0.
                              a = 3 * (127 - std::abs(2 * x - 127) / 2 - std::abs(2 * y - 127) / 2) - 90;
                          }));
    images.push_back(Make(demo_cg::kTile, "tile0004.png", 64, 64, false,
                          [](int32_t x, int32_t y, int32_t& r, int32_t& g, int32_t& b, int32_t&) {
                              // The frame is tested first, so it covers the outer two pixels of
                              // the checker's border cells.
                              if (x < 2 || y < 2 || x > 61 || y > 61) {
                                  r = g = b = 255;
                              } else if ((x / 8 + y / 8) & 1) {
                                  r = 240, g = 200, b = 40;
                              } else {
                                  r = 40, g = 90, b = 200;
                              }
                          }));
    images.push_back(Make(demo_cg::kStripes, "stripes0005.png", 128, 128, false,
                          [](int32_t x, int32_t y, int32_t& r, int32_t& g, int32_t& b, int32_t&) {
                              // Diagonal bands 16 pixels wide, repeating after four: x = 20, y =
                              // 30 gives 50 / 16 = 3, so band 3 with the colour 250, 230, 80.
                              const int32_t band = (x + y) / 16 % 4;
                              r = band == 0 || band == 3 ? 250 : 30;
                              g = band == 1 || band == 3 ? 230 : 40;
                              b = band == 2 ? 240 : 60 + x;
                          }));
    return images;
}
