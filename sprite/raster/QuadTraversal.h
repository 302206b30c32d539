// Coverage of the quad's box. An axis-aligned quad fills its whole box; a general quad
// draws a pixel only when its top-left corner lies on the inner side of the four outer
// edges (C-A and A-B from the first triangle's weights, D-C and B-D from the second's).
// The diagonal B-C is no edge. Skipped pixels step like drawn ones. The SSE members also walk
// four rows at once, one per lane (Lanes, built from the four rows' started traversals).
#pragma once

#include "QuadInline.h"

#include "QuadSetUp.h"

#include <xmmintrin.h>

struct AxisAlignedTraversal {
    static constexpr bool kTestsWeights = false;

    AxisAlignedTraversal(const QuadWeights&, float, float) {}
    QUAD_PIXEL void StartRow() {}
    QUAD_PIXEL bool Covers(float, float) const { return true; }
    QUAD_PIXEL void StepPixel() {}
    QUAD_PIXEL void StepRow() {}

    struct Lanes {
        explicit Lanes(const AxisAlignedTraversal (&)[4]) {}
        QUAD_PIXEL int Covers(__m128, __m128) const { return 15; }
        QUAD_PIXEL void StepPixel() {}
    };
};

template <class Arithmetic> struct GeneralQuadTraversal {
    static constexpr bool kTestsWeights = true;

    LinearWeight b2, c2;
    float columnB2, columnC2; // the x parts at the box's first column
    float rowB2, rowC2;       // the rest on the current row
    float weightB2 = 0, weightC2 = 0;

    GeneralQuadTraversal(const QuadWeights& weights, float left, float top)
        : b2(weights.weightB2), c2(weights.weightC2), columnB2(b2.a * left), columnC2(c2.a * left),
          rowB2(static_cast<float>(static_cast<double>(b2.b) * top + b2.c)),
          rowC2(static_cast<float>(static_cast<double>(c2.b) * top + c2.c)) {}

    QUAD_PIXEL void StartRow() {
        weightB2 = columnB2 + rowB2;
        weightC2 = columnC2 + rowC2;
    }
    // All four are evaluated (no test has a side effect, so the order of wB, wC, wB2, wC2
    // cannot show): one combined branch instead of four.
    QUAD_PIXEL bool Covers(float weightB, float weightC) const {
        return !(Arithmetic::Outside(weightB) | Arithmetic::Outside(weightC) | Arithmetic::Outside(weightB2) |
                 Arithmetic::Outside(weightC2));
    }
    QUAD_PIXEL void StepPixel() {
        weightB2 += b2.a;
        weightC2 += c2.a;
    }
    QUAD_PIXEL void StepRow() {
        rowB2 += b2.b;
        rowC2 += c2.b;
    }

    // The four rows' weights of the second triangle, stepped as StepPixel steps each.
    struct Lanes {
        __m128 weightB2, weightC2, stepB2, stepC2;

        explicit Lanes(const GeneralQuadTraversal (&rows)[4])
            : weightB2(_mm_setr_ps(rows[0].weightB2, rows[1].weightB2, rows[2].weightB2, rows[3].weightB2)),
              weightC2(_mm_setr_ps(rows[0].weightC2, rows[1].weightC2, rows[2].weightC2, rows[3].weightC2)),
              stepB2(_mm_set1_ps(rows[0].b2.a)), stepC2(_mm_set1_ps(rows[0].c2.a)) {}
        // Bit j set when row j's pixel is drawn.
        QUAD_PIXEL int Covers(__m128 weightB, __m128 weightC) const {
            return _mm_movemask_ps(
                _mm_and_ps(_mm_and_ps(Arithmetic::Inside(weightB), Arithmetic::Inside(weightC)),
                           _mm_and_ps(Arithmetic::Inside(weightB2), Arithmetic::Inside(weightC2))));
        }
        QUAD_PIXEL void StepPixel() {
            weightB2 = _mm_add_ps(weightB2, stepB2);
            weightC2 = _mm_add_ps(weightC2, stepC2);
        }
    };
};
