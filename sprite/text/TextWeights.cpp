// Weights turned into whole-pixel margins, with every float case defined.
#include "TextWeights.h"

#include <algorithm>
#include <cmath>

namespace {

// The ceiling as an integer in 0..limit; the float is clamped before any conversion.
int64_t WeightCeiling(float weight, int64_t limit) {
    if (std::isnan(weight) || limit <= 0) return 0;
    const double ceiling = std::ceil(static_cast<double>(weight));
    if (ceiling <= 0.0) return 0;
    if (ceiling >= static_cast<double>(limit)) return limit;
    return static_cast<int64_t>(ceiling);
}

float Radius(float weight, int64_t ceiling) {
    if (ceiling < 1) return 0.0f;
    return std::min(weight, static_cast<float>(ceiling));
}

} // namespace

TextWeights WeightsOf(const TextSpriteSettings& settings, int64_t limit) {
    TextWeights weights;
    weights.bold = WeightCeiling(settings.BoldWeight, limit);
    weights.edge = WeightCeiling(settings.EdgeWeight, limit);
    weights.margin = std::max(weights.bold, weights.edge);
    weights.boldRadius = Radius(settings.BoldWeight, weights.bold);
    weights.edgeRadius = Radius(settings.EdgeWeight, weights.edge);
    return weights;
}
