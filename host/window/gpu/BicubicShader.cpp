// The bicubic shader's program, in the GPU layer's shader language.
#include "BicubicShader.h"

const std::string_view kBicubicShader = R"glsl(
// Weights of the taps at -1, 0, +1 and +2 texels for the fraction f.
vec4 CubicWeights(float f) {
    float f2 = f * f;
    float f3 = f2 * f;
    return vec4(-f * (1.0 - f) * (1.0 - f), 1.0 - 2.0 * f2 + f3, f + f2 - f3, f3 - f2);
}

void main() {
    vec2 f = fract(t0 * c[0].xy);
    vec4 across = CubicWeights(f.x);
    vec4 down = CubicWeights(f.y);
    vec4 sum = vec4(0.0);
    for (int j = 0; j < 4; ++j) {
        vec4 row = vec4(0.0);
        for (int i = 0; i < 4; ++i)
            row += across[i] * texture(s0, min(t0 + c[2 + 4 * j + i].xy, c[1].xy));
        sum += down[j] * row;
    }
    oC0 = sum;
}
)glsl";
