// Coverage of the quad's box. An axis-aligned quad fills its whole box; a general quad
// draws a pixel only when its top-left corner lies on the inner side of the four outer
// edges (C-A and A-B from the first triangle's weights, D-C and B-D from the second's).
// The diagonal B-C is no edge. Skipped pixels step like drawn ones.
#pragma once

#include "QuadInline.h"

#include "QuadSetUp.h"

struct AxisAlignedTraversal {
    static constexpr bool kTestsWeights = false;

    AxisAlignedTraversal(const QuadWeights&, float, float) {}
    QUAD_PIXEL void StartRow() {}
    QUAD_PIXEL bool Covers(float, float) const { return true; }
    QUAD_PIXEL void StepPixel() {}
    QUAD_PIXEL void StepRow() {}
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
};
