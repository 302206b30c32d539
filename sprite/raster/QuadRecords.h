// The records a quad kernel receives from the sprite engine: vertices, texture
// coordinates, colours, the clip rectangle and the render layer's blend tables.
#pragma once

#include <cstdint>

// A corner of the quad: x, y in destination pixels; z is a depth (it only chooses the
// perspective members); w is the homogeneous coordinate the perspective members divide by.
struct SpriteVertex {
    float x, y, z, w;
};

// A texture coordinate in source pixels; (0, 0) is the top-left corner of texel (0, 0).
struct TexCoord {
    float u, v;
};

// A colour of four words; only the low 8 bits of each word count, nothing clamps them.
struct SpriteColor {
    int32_t r, g, b, a;
};

// Destination pixels x..x+width-1, y..y+height-1; nothing outside it is written.
struct ClipRect {
    int32_t x, y, width, height;
};

// The render layer's byte tables, built with the layer. The quad kernels read only
// SaturateTable (entry i = min(i, 255)), in their scalar colour transform.
struct BlendTables {
    uint8_t SaturateTable[512];
    uint8_t MultiplyTable[65536];
    uint8_t ScreenTable[65536];
};
