// Shared helpers of the quad kernel tests: patterned images, the blend tables, drawing a
// scene with a member and with the reference model.
#pragma once

#include "CheckedSurface.h"
#include "QuadKernels.h"
#include "QuadReference.h"

#include <cstdint>
#include <memory>
#include <vector>

// The render layer's tables as the sprite engine builds them (only SaturateTable matters).
const BlendTables& TestBlendTables();

// A source of width × height texels, each one different, with alphas from 0 to 255.
std::vector<uint32_t> PatternPixels(int32_t width, int32_t height, uint32_t seed);

// A member's picture of a scene next to the model's, from the same destination.
struct DrawnPair {
    std::vector<uint32_t> member, reference;
    std::vector<ReferencePixel> trace;
    bool referenceDrew = false;
    bool padding = true; // the destination's row padding survived
};

struct SourceSpec {
    int32_t width, height;
    CheckedSurface::Guard guard = CheckedSurface::Guard::AfterPlane;
    int32_t padding = 0;
};

DrawnPair DrawBoth(QuadKey key, const QuadScene& scene, const SourceSpec& source, int32_t destWidth,
                   int32_t destHeight);

// Calls the member for key with the scene's arguments.
void DrawMember(QuadKey key, const QuadScene& scene, CheckedSurface& source, CheckedSurface& dest);

ReferenceImage ImageOf(const CheckedSurface& surface);

// An axis-aligned scene from corner (x0, y0) to (x1, y1), texture (0, 0) to (u1, v1).
QuadScene RectangleScene(float x0, float y0, float x1, float y1, float u1, float v1, ClipRect clip);
