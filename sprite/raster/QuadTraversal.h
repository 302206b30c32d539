// Coverage of the quad's box. An axis-aligned quad fills its whole box; a general quad
// draws a pixel only when its top-left corner lies on the inner side of the four outer
// edges (C-A and A-B from the first triangle's weights, D-C and B-D from the second's).
// The diagonal B-C is no edge. Skipped pixels step like drawn ones. The SSE members also walk
// several rows at once, one per lane (Lanes, built from the rows' started traversals), and
// may find each row's drawn run first and draw it as one (Spans, four rows at a time).
#pragma once

#include "QuadInline.h"

#include "QuadLanes.h"
#include "QuadSetUp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <xmmintrin.h>

namespace {

// Columns first..end-1 of a row of the box: the pixels it draws.
struct RowSpan {
    int64_t first, end;
};

struct AxisAlignedTraversal {
    static constexpr bool kTestsWeights = false;

    AxisAlignedTraversal(const QuadWeights&, float, float) {}
    QUAD_PIXEL void StartRow() {}
    QUAD_PIXEL bool Covers(float, float) const { return true; }
    QUAD_PIXEL void StepPixel() {}
    QUAD_PIXEL void StepRow() {}

    template <class L> struct Lanes {
        explicit Lanes(const std::array<AxisAlignedTraversal, L::kRows>&) {}
        QUAD_PIXEL int Covers(typename L::Float, typename L::Float) const { return (1 << L::kRows) - 1; }
        QUAD_PIXEL void StepPixel() {}
        QUAD_PIXEL void Spans(__m128, __m128, __m128, __m128, int64_t width, RowSpan (&spans)[4]) const {
            for (RowSpan& span : spans)
                span = {0, width};
        }
    };
};

// The first column of a row of width pixels from which a weight that starts at start and
// takes step at each pixel is certainly 0 or more to the row's end; width or more when that is
// not certain. Each sum is off its exact value by at most 2^-24 of itself, and the exact
// start + k step stay within size = max(|start|, |start + width step|), so (the errors add
// up to less than a fifteenth of size on rows below 2^20 pixels) after k steps the weight
// lies within k 2^-24 size 16/15 of start + k step. The bound taken is k 2^-23 size, which
// also covers the rounding here.
inline int64_t CertainlyCoveredFrom(float start, float step, int64_t width) {
    constexpr int64_t kNever = INT64_MAX;
    if (step >= 0.0f && start >= 0.0f) return 0;
    const double size =
        std::max(std::fabs(static_cast<double>(start)), std::fabs(start + static_cast<double>(width) * step));
    if (!(size < 1e37) || width > (int64_t{1} << 20)) return kNever;
    const double slack = 0x1p-23 * size;
    auto certainAt = [&](double k) { return start + k * step - k * slack > 0.0; };
    if (step > 0.0f) {
        const double k = std::floor(-start / (step - slack)) + 1.0;
        return step > slack && k < static_cast<double>(width) && certainAt(k) ? static_cast<int64_t>(k)
                                                                              : kNever;
    }
    // Shrinking: certain at the last pixel, certain at every one before it.
    return certainAt(static_cast<double>(width - 1)) ? 0 : kNever;
}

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

    // The rows' weights of the second triangle, one row per lane, stepped as StepPixel steps
    // each.
    template <class L> struct Lanes {
        using Float = typename L::Float;
        Float weightB2, weightC2, stepB2, stepC2;

        explicit Lanes(const std::array<GeneralQuadTraversal, L::kRows>& rows)
            : stepB2(L::Splat(rows[0].b2.a)), stepC2(L::Splat(rows[0].c2.a)) {
            float b2[L::kRows], c2[L::kRows];
            for (int lane = 0; lane < L::kRows; ++lane) {
                b2[lane] = rows[lane].weightB2;
                c2[lane] = rows[lane].weightC2;
            }
            weightB2 = L::Load(b2);
            weightC2 = L::Load(c2);
        }
        // Bit j set when row j's pixel is drawn.
        QUAD_PIXEL int Covers(Float weightB, Float weightC) const {
            using A = Arithmetic;
            return L::Mask(L::And(L::And(A::template Inside<L>(weightB), A::template Inside<L>(weightC)),
                                  L::And(A::template Inside<L>(weightB2), A::template Inside<L>(weightC2))));
        }
        QUAD_PIXEL void StepPixel() {
            weightB2 = L::Add(weightB2, stepB2);
            weightC2 = L::Add(weightC2, stepC2);
        }
        // Each lane's drawn run, from its first pixel's weights B and C and their steps. Along
        // a row every weight takes the same constant at each step, so (rounding keeps the
        // order) it only grows or only shrinks until it is not a number, and then stays one:
        // the pixels where all four are 0 or more are one run. The walk steps the weights
        // alone, exactly as the row would, until every lane's run has ended or is drawn
        // where each of its weights is certain to stay 0 or more to the row's end.
        void Spans(__m128 weightB, __m128 weightC, __m128 stepB, __m128 stepC, int64_t width,
                   RowSpan (&spans)[4]) const {
            Lanes walk = *this;
            int64_t certainFrom[4];
            {
                alignas(16) float starts[4][4];
                _mm_store_ps(starts[0], weightB);
                _mm_store_ps(starts[1], weightC);
                _mm_store_ps(starts[2], weightB2);
                _mm_store_ps(starts[3], weightC2);
                const float steps[4] = {_mm_cvtss_f32(stepB), _mm_cvtss_f32(stepC), _mm_cvtss_f32(stepB2),
                                        _mm_cvtss_f32(stepC2)};
                for (int lane = 0; lane < 4; ++lane) {
                    certainFrom[lane] = 0;
                    for (int weight = 0; weight < 4; ++weight)
                        certainFrom[lane] =
                            std::max(certainFrom[lane],
                                     CertainlyCoveredFrom(starts[weight][lane], steps[weight], width));
                }
            }
            int64_t lastCertain = -1; // the last column where a lane may become certain
            for (const int64_t column : certainFrom)
                if (column < width) lastCertain = std::max(lastCertain, column);
            for (RowSpan& span : spans)
                span = {0, 0};
            int previous = 0, begun = 0;
            for (int64_t column = 0; column < width; ++column) {
                const int covered = walk.Covers(weightB, weightC);
                if (covered != previous || column == lastCertain) {
                    int settled = 0;
                    for (int lane = 0; lane < 4; ++lane) {
                        const int bit = 1 << lane;
                        if (covered & bit & ~previous) spans[lane].first = column;
                        if (previous & bit & ~covered) spans[lane].end = column;
                        if (certainFrom[lane] <= column) settled |= bit;
                    }
                    begun |= covered;
                    previous = covered;
                    if (((begun & ~covered) | (covered & settled)) == 15) break;
                }
                weightB = _mm_add_ps(weightB, stepB);
                weightC = _mm_add_ps(weightC, stepC);
                walk.StepPixel();
            }
            for (int lane = 0; lane < 4; ++lane)
                if (previous & 1 << lane) spans[lane].end = width;
        }
    };
};

} // namespace
