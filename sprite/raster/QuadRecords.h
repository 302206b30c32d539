// The records a quad kernel receives from the sprite engine: vertices, texture
// coordinates and the clip rectangle. Colours and the render layer's tables are the ones
// the two-dimensional kernels take too (the quad kernels read only SaturateTable, in their
// scalar colour transform).
#pragma once

#include <cstdint>

#include "BlendRecords.h"
#include "BlendTables.h"

// A corner of the quad: x, y in destination pixels; z is a depth (it only chooses the
// perspective members); w is the homogeneous coordinate the perspective members divide by.
struct SpriteVertex {
    float x, y, z, w;
};

// A texture coordinate in source pixels; (0, 0) is the top-left corner of texel (0, 0).
struct TexCoord {
    float u, v;
};

// Destination pixels x..x+width-1, y..y+height-1; nothing outside it is written.
struct ClipRect {
    int32_t x, y, width, height;
};

