// Texture mapping over the first triangle (A, B, C); D only bounds and culls. Affine: U
// and V are formed from the weights at each row's first pixel and stepped by dudx, dvdx
// along the row. Perspective: u/w, v/w and 1/w are interpolated and divided per pixel.
// Lanes map four rows at once for the SSE members, each lane as its row's mapping would.
#pragma once

#include "QuadInline.h"

#include "QuadArithmetic.h"
#include "QuadRecords.h"
#include "QuadSetUp.h"

#include <xmmintrin.h>

namespace {

template <class Arithmetic> struct AffineMapping {
    static constexpr bool kNeedsWeightsPerPixel = false;

    float uA, vA, uB, vB, uC, vC;
    float dudx, dvdx;
    float u = 0, v = 0;

    AffineMapping(const QuadWeights& weights, const SpriteVertex&, const TexCoord& a, const SpriteVertex&,
                  const TexCoord& b, const SpriteVertex&, const TexCoord& c)
        : uA(a.u), vA(a.v), uB(b.u), vB(b.v), uC(c.u), vC(c.v),
          // Set-up arithmetic, the same in both forms: (aB·uB + aA·uA) + aC·uC.
          dudx(ScalarArithmetic::WeightedSum(weights.weightB.a, weights.weightA.a, weights.weightC.a, b.u,
                                             a.u, c.u)),
          dvdx(ScalarArithmetic::WeightedSum(weights.weightB.a, weights.weightA.a, weights.weightC.a, b.v,
                                             a.v, c.v)) {}

    QUAD_PIXEL void StartRow(float wA, float wB, float wC) {
        u = Arithmetic::WeightedSum(wA, wB, wC, uA, uB, uC);
        v = Arithmetic::WeightedSum(wA, wB, wC, vA, vB, vC);
    }
    QUAD_PIXEL void Coordinate(float, float, float, float& pixelU, float& pixelV) const {
        pixelU = u;
        pixelV = v;
    }
    QUAD_PIXEL void StepPixel() {
        u += dudx;
        v += dvdx;
    }

    struct Lanes {
        __m128 u, v, dudx, dvdx;

        explicit Lanes(const AffineMapping (&rows)[4])
            : u(_mm_setr_ps(rows[0].u, rows[1].u, rows[2].u, rows[3].u)),
              v(_mm_setr_ps(rows[0].v, rows[1].v, rows[2].v, rows[3].v)), dudx(_mm_set1_ps(rows[0].dudx)),
              dvdx(_mm_set1_ps(rows[0].dvdx)) {}
        QUAD_PIXEL void Coordinate(__m128, __m128, __m128, __m128& pixelU, __m128& pixelV) const {
            pixelU = u;
            pixelV = v;
        }
        QUAD_PIXEL void StepPixel() {
            u = _mm_add_ps(u, dudx);
            v = _mm_add_ps(v, dvdx);
        }
    };
};

template <class Arithmetic> struct PerspectiveMapping {
    static constexpr bool kNeedsWeightsPerPixel = true;

    PerspectiveTerms a, b, c;

    static PerspectiveTerms Terms(const SpriteVertex& vertex, const TexCoord& tex) {
        return {1.0f / vertex.w, tex.u / vertex.w, tex.v / vertex.w};
    }

    PerspectiveMapping(const QuadWeights&, const SpriteVertex& vertexA, const TexCoord& texA,
                       const SpriteVertex& vertexB, const TexCoord& texB, const SpriteVertex& vertexC,
                       const TexCoord& texC)
        : a(Terms(vertexA, texA)), b(Terms(vertexB, texB)), c(Terms(vertexC, texC)) {}

    QUAD_PIXEL void StartRow(float, float, float) {}
    QUAD_PIXEL void Coordinate(float wA, float wB, float wC, float& pixelU, float& pixelV) const {
        Arithmetic::Project(a, b, c, wA, wB, wC, pixelU, pixelV);
    }
    QUAD_PIXEL void StepPixel() {}

    struct Lanes {
        const PerspectiveMapping& mapping;

        explicit Lanes(const PerspectiveMapping (&rows)[4]) : mapping(rows[0]) {}
        QUAD_PIXEL void Coordinate(__m128 wA, __m128 wB, __m128 wC, __m128& pixelU, __m128& pixelV) const {
            Arithmetic::Project(mapping.a, mapping.b, mapping.c, wA, wB, wC, pixelU, pixelV);
        }
        QUAD_PIXEL void StepPixel() {}
    };
};

} // namespace
