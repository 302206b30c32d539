// SpriteVertices: the four pre-transformed vertices of one sprite's quad.
#pragma once

#include <cstdint>

struct D3DSprite;

// Position with reciprocal w, diffuse colour, one texture coordinate pair: 28 bytes.
struct D3DSpriteVertex {
    float x, y, z, rhw;
    uint32_t diffuse; // A, R, G, B from the high byte down
    float u, v;
};
static_assert(sizeof(D3DSpriteVertex) == 28);

inline constexpr uint32_t kSpriteVertexFormat = 0x144; // XYZRHW | DIFFUSE | one texture coordinate set
inline constexpr uint32_t kSpriteVertexStride = sizeof(D3DSpriteVertex);
inline constexpr int32_t kVerticesPerSprite = 4;

// Corners top-left, top-right, bottom-left, bottom-right, drawn as a two-triangle strip.
// Half a pixel comes off x and y so that texel centres fall on pixel centres; the view
// offset is not applied and the surface area is not clamped to the surface.
void FillSpriteVertices(const D3DSprite& sprite, D3DSpriteVertex (&out)[kVerticesPerSprite]);
