// The bicubic pixel shader the screen renderer magnifies the picture with.
#pragma once

#include <string_view>

// Cubic convolution (a = -1) over the 4 x 4 texels around each point, read with point
// sampling. Constants: c0 the texture size in texels; c1 the texture coordinate of the
// last texel of the picture, which no tap passes (the texture is larger than the
// picture); c2 to c17 the tap offsets, row by row from (-1, -1) to (+2, +2) texels.
extern const std::string_view kBicubicShader;
