// FrameReference: what the sprite engine's software frame must look like for a scene of
// sprites, composed pixel by pixel with the tests' own models of the blend kernels and
// the quad kernels (none of the engine's drawing code takes part).
#pragma once

#include "BlendRecords.h"
#include "QuadRecords.h"

#include <cstdint>
#include <vector>

// A sprite's pixels as its surface holds them.
struct ModelImage {
    int32_t width = 0, height = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> bgra; // rows top to bottom, no padding
};

// One sprite of the scene, with the engine's defaults.
struct ModelSprite {
    int32_t number = 0;
    const ModelImage* image = nullptr;
    int32_t x = 0, y = 0, z = 0;
    int32_t rate = 255;
    int32_t method = 0;
    bool show = true;
    SpriteColor mulColor{255, 255, 255, 255};
    SpriteColor addColor{0, 0, 0, 0};
    int32_t alphaClipper = -1;
    // Transform mode: corners top-left, top-right, bottom-left, bottom-right and the first
    // three corners' texture coordinates.
    bool transformed = false;
    SpriteVertex corners[4] = {};
    TexCoord texCoords[3] = {};
    int32_t filterType = 1; // 1 bilinear
};

// The frame of `width` x `height` (its rows 16-byte aligned, as the main surface's) after one
// software render of `scene`, as B, G, R, A rows. `simd` says whether the engine draws with
// its SSE members.
std::vector<uint8_t> ReferenceFrame(int32_t width, int32_t height, const std::vector<ModelSprite>& scene,
                                    bool simd);
