// TextWeights: the bold and edge widths a text or dash sprite is drawn with.
#pragma once

#include "TextSpriteSettings.h"

#include <cstdint>

struct TextWeights {
    int64_t bold = 0;   // whole pixels of widening for the body; below 1 the body is not widened
    int64_t edge = 0;   // the same for the outline
    int64_t margin = 0; // max(bold, edge): what the sprite grows by on each side
    float boldRadius = 0.0f;
    float edgeRadius = 0.0f;
};

// Each weight's ceiling, limited to 0..limit (text sprites pass Size, dash sprites no
// limit). NaN counts as 0; weights of -1 or less do nothing, as do weights whose ceiling
// is 0, so the sprite never shrinks. The radii are the weights limited to their ceilings.
TextWeights WeightsOf(const TextSpriteSettings& settings, int64_t limit);

inline constexpr int64_t kNoWeightLimit = INT32_MAX;
