// Texture mapping over the first triangle (A, B, C); D only bounds and culls. Affine: U
// and V are formed from the weights at each row's first pixel and stepped by dudx, dvdx
// along the row. Perspective: u/w, v/w and 1/w are interpolated and divided per pixel.
// Lanes map several rows at once for the SSE members, each lane as its row's mapping would.
#pragma once

#include "QuadInline.h"

#include "QuadArithmetic.h"
#include "QuadLanes.h"
#include "QuadRecords.h"
#include "QuadSetUp.h"

#include <array>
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

    template <class L> struct Lanes {
        using Float = typename L::Float;
        Float u, v, dudx, dvdx;

        explicit Lanes(const std::array<AffineMapping, L::kRows>& rows)
            : dudx(L::Splat(rows[0].dudx)), dvdx(L::Splat(rows[0].dvdx)) {
            float rowU[L::kRows], rowV[L::kRows];
            for (int lane = 0; lane < L::kRows; ++lane) {
                rowU[lane] = rows[lane].u;
                rowV[lane] = rows[lane].v;
            }
            u = L::Load(rowU);
            v = L::Load(rowV);
        }
        QUAD_PIXEL void Coordinate(Float, Float, Float, Float& pixelU, Float& pixelV) const {
            pixelU = u;
            pixelV = v;
        }
        QUAD_PIXEL void StepPixel() {
            u = L::Add(u, dudx);
            v = L::Add(v, dvdx);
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

    template <class L> struct Lanes {
        using Float = typename L::Float;
        const PerspectiveMapping& mapping;

        explicit Lanes(const std::array<PerspectiveMapping, L::kRows>& rows) : mapping(rows[0]) {}
        QUAD_PIXEL void Coordinate(Float wA, Float wB, Float wC, Float& pixelU, Float& pixelV) const {
            Arithmetic::template Project<L>(mapping.a, mapping.b, mapping.c, wA, wB, wC, pixelU, pixelV);
        }
        QUAD_PIXEL void StepPixel() {}
    };
};

} // namespace
