// TextFont: the look a piece of text is rendered in, passed to the sprite engine's text settings.
#pragma once

#include <cstdint>

// Equal when every field is; the alphas are kept at 255 and never reach the sprite engine.
struct TextFont {
    int32_t Type = 0;
    int32_t Size = 16; // also the least height of a run
    int32_t R = 255, G = 255, B = 255, A = 255;
    float BoldWeight = 0.0f;
    float EdgeWeight = 0.0f;
    int32_t EdgeR = 0, EdgeG = 0, EdgeB = 0, EdgeA = 255;

    bool operator==(const TextFont&) const = default;
};
