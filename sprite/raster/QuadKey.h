// QuadKey: the seven feature bits that choose one of the 128 quad kernels.
#pragma once

#include <cstdint>

using QuadKey = uint32_t;

enum QuadKeyBit : QuadKey {
    ColorTransform = 1, // texels recoloured by the multiply and add colours
    Bilinear = 2,       // texture filter type 1
    UseSse = 4,         // single-precision SSE arithmetic, packed integer stages
    GeneralQuad = 8,    // every pixel of the box tested against the quad's edges
    Perspective = 16,   // texture coordinates divided by the vertices' w
    BlendRate = 32,     // mixed into the destination at the sprite's blend rate
    SourceAlpha = 64,   // weighted by the texel's own alpha
};

inline constexpr QuadKey kQuadKeyCount = 128;

// The features of one key, spelled out for the kernel template.
struct QuadFeatures {
    bool colorTransform, bilinear, useSse, generalQuad, perspective, blendRate, sourceAlpha;

    constexpr explicit QuadFeatures(QuadKey key)
        : colorTransform(key & ColorTransform), bilinear(key & Bilinear), useSse(key & UseSse),
          generalQuad(key & GeneralQuad), perspective(key & Perspective), blendRate(key & BlendRate),
          sourceAlpha(key & SourceAlpha) {}
};
