// Per-call set-up that every quad kernel shares: culling by the two triangles' areas, the
// first triangle's weights (and the second's for general quads), and the clipped box.
#pragma once

#include "QuadRecords.h"

#include <cstdint>

// A function a·x + b·y + c of the destination position.
struct LinearWeight {
    float a, b, c;
};

// The weights of the first triangle (A, B, C), each 1 at its vertex and 0 on the opposite
// edge, and of the second triangle (B, D, C) the weights of B (0 on the bottom edge D-C)
// and of C (0 on the right edge B-D).
struct QuadWeights {
    LinearWeight weightA, weightB, weightC;
    LinearWeight weightB2, weightC2; // formed only when asked for
};

// Forms the weights; false when the quad is culled: either doubled area below 0.0001
// (mirrored, folded, degenerate) or not a number (non-finite corners).
bool SetUpQuadWeights(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c,
                      const SpriteVertex& d, bool withSecondTriangle, QuadWeights& weights);

// Columns left..right-1 of rows top..bottom-1; right < left or bottom < top when empty.
struct PixelBox {
    int32_t left, top, right, bottom;
};

// The quad's bounding box (it takes in the column and row of the right-most and lowest
// corner) clipped to clip. False when an edge of the box has no 32-bit integer value
// (not a number, or beyond 2^31): nothing of such a quad can lie inside clip.
bool ClipQuadBox(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c, const SpriteVertex& d,
                 const ClipRect& clip, PixelBox& box);
