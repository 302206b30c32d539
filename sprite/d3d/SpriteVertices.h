// SpriteVertices: the four pre-transformed vertices of one sprite's quad.
#pragma once

#include "Direct3D9.h"

#include <cstdint>

struct D3DSprite;

using D3DSpriteVertex = D3DScreenVertex;

inline constexpr uint32_t kSpriteVertexFormat = D3DFVF_SCREENVERTEX;
inline constexpr uint32_t kSpriteVertexStride = sizeof(D3DSpriteVertex);
inline constexpr int32_t kVerticesPerSprite = 4;

// Corners top-left, top-right, bottom-left, bottom-right, drawn as a two-triangle strip.
// Half a pixel comes off x and y so that texel centres fall on pixel centres; the view
// offset is not applied and the surface area is not clamped to the surface.
void FillSpriteVertices(const D3DSprite& sprite, D3DSpriteVertex (&out)[kVerticesPerSprite]);
