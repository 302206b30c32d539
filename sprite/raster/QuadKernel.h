// The one quad kernel: a template over the seven key bits, composed of the arithmetic,
// traversal, mapping, sampler, colour-transform and pixel-stage policies. No loop tests a
// feature: each key is its own instantiation.
#pragma once

#include "QuadArithmetic.h"
#include "QuadColorTransform.h"
#include "QuadKey.h"
#include "QuadMapping.h"
#include "QuadPixelStage.h"
#include "QuadSampler.h"
#include "QuadSetUp.h"
#include "QuadTraversal.h"

#include <type_traits>

template <QuadKey Key> struct QuadPolicies {
    static constexpr QuadFeatures kFeatures{Key};

    using Arithmetic = std::conditional_t<kFeatures.useSse, SseArithmetic, ScalarArithmetic>;
    using Traversal =
        std::conditional_t<kFeatures.generalQuad, GeneralQuadTraversal<Arithmetic>, AxisAlignedTraversal>;
    using Mapping =
        std::conditional_t<kFeatures.perspective, PerspectiveMapping<Arithmetic>, AffineMapping<Arithmetic>>;
    using Colour =
        std::conditional_t<!kFeatures.colorTransform, NoColorTransform,
                           std::conditional_t<kFeatures.useSse, PackedColorTransform, ScalarColorTransform>>;
    using Filter = std::conditional_t<kFeatures.useSse, PackedFilter, ScalarFilter>;
    // Filter type 1 filters only at full rate; with a blend rate it keeps the one texel.
    using Sampler =
        std::conditional_t<!kFeatures.bilinear, NearestSampler<Arithmetic, Colour>,
                           std::conditional_t<kFeatures.blendRate, FixedPointSampler<Arithmetic, Colour>,
                                              FilterSampler<Arithmetic, Colour, Filter>>>;
    using OpaqueStage = std::conditional_t<kFeatures.blendRate, RateStage, ReplaceStage>;
    using AlphaFullRateStage = std::conditional_t<kFeatures.useSse, PackedAlphaStage, AlphaStage>;
    using AlphaAnyStage = std::conditional_t<kFeatures.blendRate, AlphaRateStage, AlphaFullRateStage>;
    using Stage = std::conditional_t<kFeatures.sourceAlpha, AlphaAnyStage, OpaqueStage>;
};

template <QuadKey Key>
void RasterizeSpriteQuadMember(ISurface& dest, const ClipRect& clip, const SpriteVertex& topLeft,
                               const TexCoord& texTopLeft, const SpriteVertex& topRight,
                               const TexCoord& texTopRight, const SpriteVertex& bottomLeft,
                               const TexCoord& texBottomLeft, const SpriteVertex& bottomRight,
                               int32_t blendRate, ISurface& source, const SpriteColor& addColor,
                               const SpriteColor& multiplyColor, const BlendTables& tables) {
    using P = QuadPolicies<Key>;
    using Traversal = typename P::Traversal;
    using Mapping = typename P::Mapping;

    QuadWeights weights;
    if (!SetUpQuadWeights(topLeft, topRight, bottomLeft, bottomRight, P::kFeatures.generalQuad, weights))
        return;
    Mapping mapping(weights, topLeft, texTopLeft, topRight, texTopRight, bottomLeft, texBottomLeft);

    SourcePlane plane;
    plane.base = source.PixelAddress(0, 0);
    plane.pitch = source.Pitch();
    const int32_t sourceWidth = source.Width();
    const int32_t sourceHeight = source.Height();
    // A source without pixels has nothing to sample: drawing nothing keeps every read inside.
    if (!plane.base || sourceWidth < 1 || sourceHeight < 1) return;
    plane.columns = {sourceWidth - 1, static_cast<float>(sourceWidth - 1)};
    plane.rows = {sourceHeight - 1, static_cast<float>(sourceHeight - 1)};

    PixelBox box;
    if (!ClipQuadBox(topLeft, topRight, bottomLeft, bottomRight, clip, box)) return;
    uint8_t* destRow = dest.PixelAddress(box.left, box.top);
    const ptrdiff_t destPitch = dest.Pitch();
    const int64_t width = int64_t{box.right} - box.left;
    const int64_t height = int64_t{box.bottom} - box.top;
    if (height <= 0 || width <= 0) return;

    const typename P::Colour colour(addColor, multiplyColor, tables);
    const typename P::Sampler sample{plane, colour};
    const typename P::Stage stage(blendRate);

    const float left = static_cast<float>(box.left);
    const float top = static_cast<float>(box.top);
    const LinearWeight& a = weights.weightA;
    const LinearWeight& b = weights.weightB;
    const LinearWeight& c = weights.weightC;
    const float columnA = a.a * left, columnB = b.a * left, columnC = c.a * left;
    float rowA = static_cast<float>(static_cast<double>(a.b) * top + a.c);
    float rowB = static_cast<float>(static_cast<double>(b.b) * top + b.c);
    float rowC = static_cast<float>(static_cast<double>(c.b) * top + c.c);
    Traversal traversal(weights, left, top);

    constexpr bool kStepA = Mapping::kNeedsWeightsPerPixel;
    constexpr bool kStepBC = Mapping::kNeedsWeightsPerPixel || Traversal::kTestsWeights;
    for (int64_t row = 0; row < height; ++row) {
        float wA = columnA + rowA, wB = columnB + rowB, wC = columnC + rowC;
        traversal.StartRow();
        mapping.StartRow(wA, wB, wC);
        uint8_t* pixel = destRow;
        for (int64_t column = 0; column < width; ++column) {
            if (traversal.Covers(wB, wC)) {
                float u, v;
                mapping.Coordinate(wA, wB, wC, u, v);
                stage(pixel, sample(u, v));
            }
            if constexpr (kStepA) wA += a.a;
            if constexpr (kStepBC) {
                wB += b.a;
                wC += c.a;
            }
            traversal.StepPixel();
            mapping.StepPixel();
            pixel += 4;
        }
        destRow += destPitch;
        rowA += a.b;
        rowB += b.b;
        rowC += c.b;
        traversal.StepRow();
    }
}
