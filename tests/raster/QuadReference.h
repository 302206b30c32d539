// A slow reference model of the quad kernels for the tests: one plain routine that tests
// every feature where it applies, written from the kernels' written rules, sharing no
// code with them. It draws into a row-major image and can trace each visited pixel.
#pragma once

#include "QuadKey.h"
#include "QuadRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct QuadScene {
    SpriteVertex a, b, c, d; // top-left, top-right, bottom-left, bottom-right
    TexCoord texA, texB, texC;
    ClipRect clip;
    int32_t blendRate = 128;
    SpriteColor addColor{0, 0, 0, 0};
    SpriteColor multiplyColor{255, 255, 255, 255};
};

struct ReferenceImage {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels; // row-major, no padding
    uint32_t& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// What the model decided at one visited pixel.
struct ReferencePixel {
    int32_t x, y;
    bool drawn;
    float u, v;        // the pixel's texture coordinate (when drawn)
    float nearestEdge; // least |weight| among the tested edges (general quads)
    uint32_t before;   // the destination pixel before the pixel stage
};

// Draws scene with the behaviour of member key; returns false when the quad is culled.
bool ReferenceDraw(QuadKey key, const QuadScene& scene, const ReferenceImage& source, ReferenceImage& dest,
                   std::vector<ReferencePixel>* trace = nullptr);

// The value the member would write at a pixel holding before, for texture coordinate (u, v).
uint32_t ReferenceShade(QuadKey key, const QuadScene& scene, const ReferenceImage& source, float u, float v,
                        uint32_t before);
