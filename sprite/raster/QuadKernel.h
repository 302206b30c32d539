// The one quad kernel: a template over the seven key bits, composed of the arithmetic,
// traversal, mapping, sampler, colour-transform and pixel-stage policies. No loop tests a
// feature: each key is its own instantiation. The kernel headers keep their code in an
// unnamed namespace: the AVX2 table compiles the same templates for AVX2, and the linker must
// never take one file's copy for the other's.
#pragma once

#include "QuadArithmetic.h"
#include "QuadColorTransform.h"
#include "QuadKey.h"
#include "QuadLanes.h"
#include "QuadMapping.h"
#include "QuadPixelStage.h"
#include "QuadSampler.h"
#include "QuadSetUp.h"
#include "QuadTraversal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <type_traits>
#include <utility>
#include <xmmintrin.h>

namespace {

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
    static constexpr bool kFiltersFourTexels = kFeatures.bilinear && !kFeatures.blendRate;
    using Sampler =
        std::conditional_t<kFiltersFourTexels, FilterSampler<Arithmetic, Colour, Filter>,
                           std::conditional_t<kFeatures.bilinear, FixedPointSampler<Arithmetic, Colour>,
                                              NearestSampler<Arithmetic, Colour>>>;
    using OpaqueStage = std::conditional_t<kFeatures.blendRate, RateStage, ReplaceStage>;
    using AlphaFullRateStage = std::conditional_t<kFeatures.useSse, PackedAlphaStage, AlphaStage>;
    using AlphaAnyStage = std::conditional_t<kFeatures.blendRate, AlphaRateStage, AlphaFullRateStage>;
    using Stage = std::conditional_t<kFeatures.sourceAlpha, AlphaAnyStage, OpaqueStage>;
};

// N copies of value.
template <int N, class T> std::array<T, N> Copies(const T& value) {
    return [&]<size_t... I>(std::index_sequence<I...>) {
        return std::array<T, N>{((void)I, value)...};
    }(std::make_index_sequence<N>());
}

// Whether source bytes could be target bytes of the box: then the rows are drawn one after
// another, so that each pixel reads what the rows above it left.
inline bool Overlaps(const uint8_t* source, ptrdiff_t sourcePitch, int32_t sourceHeight, const uint8_t* dest,
                     ptrdiff_t destPitch, int64_t height) {
    auto span = [](const uint8_t* first, ptrdiff_t pitch, int64_t rows) {
        const uintptr_t start = reinterpret_cast<uintptr_t>(first);
        const uintptr_t end = start + static_cast<uintptr_t>(pitch * (rows - 1));
        return std::pair{std::min(start, end),
                         std::max(start, end) + static_cast<uintptr_t>(std::abs(pitch)) + 4};
    };
    const auto [sourceStart, sourceEnd] = span(source, sourcePitch, sourceHeight);
    const auto [destStart, destEnd] = span(dest, destPitch, height);
    return sourceStart < destEnd && destStart < sourceEnd;
}

// Fast: the SSE members may walk several rows at a time, one per lane (the perspective ones as
// many as WideLanes holds, then four at a time), and the affine ones take rows along which v
// stays the same four pixels at a time; each pixel takes the same steps in the same order as in
// its row alone, so the picture is the same.
template <QuadKey Key, bool Fast, class WideLanes = FourRowLanes>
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
    int64_t row = 0;
    if constexpr (Fast && P::kFeatures.useSse) {
        // The next rows, each started as the single-row loop starts it, as lanes.
        auto startRows = [&]<size_t kRows>(float (&wA)[kRows], float (&wB)[kRows], float (&wC)[kRows],
                                           std::array<Traversal, kRows>& rowTraversals,
                                           std::array<Mapping, kRows>& rowMappings) {
            for (size_t lane = 0; lane < kRows; ++lane) {
                wA[lane] = columnA + rowA;
                wB[lane] = columnB + rowB;
                wC[lane] = columnC + rowC;
                rowTraversals[lane] = traversal;
                rowTraversals[lane].StartRow();
                rowMappings[lane].StartRow(wA[lane], wB[lane], wC[lane]);
                rowA += a.b;
                rowB += b.b;
                rowC += c.b;
                traversal.StepRow();
            }
        };

        if constexpr (!P::kFeatures.perspective) {
            // With dv/dx 0 each row reads one source row (two for the filter) at the columns its
            // u sequence gives: worked out once per distinct starting u (for a scale, once), from
            // the same sums the row would form, over the whole box. An axis-aligned quad draws
            // every pixel; a general one each row's one run (Traversal::Lanes::Spans), four rows'
            // runs found at a time. Where the first two rows start at different u (a sheared
            // texture), the columns would be worked out for every row, and the four-row walk is
            // the faster.
            auto startU = [&](float rowAt, float rowBt, float rowCt) {
                Mapping started = mapping;
                started.StartRow(columnA + rowAt, columnB + rowBt, columnC + rowCt);
                return std::bit_cast<uint32_t>(started.u);
            };
            if (mapping.dvdx == 0.0f && width <= kRowColumnsAhead &&
                (height == 1 || startU(rowA, rowB, rowC) == startU(rowA + a.b, rowB + b.b, rowC + c.b)) &&
                !Overlaps(plane.base, plane.pitch, sourceHeight, destRow, destPitch, height)) {
                typename P::Sampler::Column columns[kRowColumnsAhead];
                typename P::Sampler::RowCache cache;
                uint32_t columnsStart = 0;
                bool haveColumns = false;
                for (; row < height; row += 4) {
                    // Four rows started as the single-row loop starts each (past the box, worked out
                    // and not drawn), their runs found at once.
                    float wA[4], wB[4], wC[4];
                    auto rowTraversals = Copies<4>(traversal);
                    auto rowMappings = Copies<4>(mapping);
                    startRows(wA, wB, wC, rowTraversals, rowMappings);
                    RowSpan spans[4];
                    typename Traversal::template Lanes<FourRowLanes>(rowTraversals)
                        .Spans(_mm_loadu_ps(wB), _mm_loadu_ps(wC), _mm_set1_ps(b.a), _mm_set1_ps(c.a), width,
                               spans);
                    for (int64_t lane = 0; lane < std::min<int64_t>(4, height - row); ++lane) {
                        const Mapping& rowMapping = rowMappings[lane];
                        const uint32_t start = std::bit_cast<uint32_t>(rowMapping.u);
                        if (!haveColumns || start != columnsStart) {
                            float u = rowMapping.u;
                            for (int64_t column = 0; column < width; ++column) {
                                columns[column] = sample.ColumnAt(u);
                                u += rowMapping.dudx;
                            }
                            columnsStart = start;
                            haveColumns = true;
                            cache.Forget();
                        }
                        const typename P::Sampler::Row source =
                            sample.RowAt(rowMapping.v, columns, width, cache);
                        // Four at a time from a multiple of four: the row's fetched texels are
                        // read in aligned blocks.
                        const RowSpan span = spans[lane];
                        int64_t column = span.first;
                        for (; column < span.end && column % 4 != 0; ++column)
                            stage(destRow + 4 * column, sample.At(source, column));
                        for (; column + 4 <= span.end; column += 4)
                            quadstage::Run(stage, destRow + 4 * column, sample.FourAt(source, column));
                        for (; column < span.end; ++column)
                            stage(destRow + 4 * column, sample.At(source, column));
                        destRow += destPitch;
                    }
                }
                return;
            }
        }
        // Rows L::kRows at a time, one per lane; the texels are fetched and the pixels drawn four
        // rows at a time, a group of four lanes each.
        auto walkRows = [&]<class L>() QUAD_PIXEL_LAMBDA {
            using Float = typename L::Float;
            constexpr int kRows = L::kRows, kGroups = kRows / 4;
            const Float stepA = L::Splat(a.a), stepB = L::Splat(b.a), stepC = L::Splat(c.a);
            for (; row + kRows <= height; row += kRows) {
                float wA[kRows], wB[kRows], wC[kRows];
                auto rowTraversals = Copies<kRows>(traversal);
                auto rowMappings = Copies<kRows>(mapping);
                startRows(wA, wB, wC, rowTraversals, rowMappings);
                uint8_t* pixel[kRows];
                for (int lane = 0; lane < kRows; ++lane) {
                    pixel[lane] = destRow;
                    destRow += destPitch;
                }
                typename Traversal::template Lanes<L> coverage(rowTraversals);
                typename Mapping::template Lanes<L> lanes(rowMappings);
                Float weightA = L::Load(wA), weightB = L::Load(wB), weightC = L::Load(wC);
                // The texels of the rows' pixels in the next column, four rows per group, and which
                // of them are drawn.
                auto nextColumn = [&](__m128i (&texels)[kGroups]) QUAD_PIXEL_LAMBDA {
                    const int covered = coverage.Covers(weightB, weightC);
                    if (covered) {
                        // Every lane's texel lies inside the source, covered or not.
                        Float u, v;
                        lanes.Coordinate(weightA, weightB, weightC, u, v);
                        texels[0] = sample.Four(L::template Four<0>(u), L::template Four<0>(v));
                        if constexpr (kGroups > 1)
                            texels[1] = sample.Four(L::template Four<1>(u), L::template Four<1>(v));
                    }
                    if constexpr (kStepA) weightA = L::Add(weightA, stepA);
                    if constexpr (kStepBC) {
                        weightB = L::Add(weightB, stepB);
                        weightC = L::Add(weightC, stepC);
                    }
                    coverage.StepPixel();
                    lanes.StepPixel();
                    return covered;
                };
                // One group's four pixels of a column through the stage, the drawn ones written.
                auto drawColumn = [&](int group, int64_t column, __m128i texels,
                                      int covered) QUAD_PIXEL_LAMBDA {
                    uint8_t* const* rows = pixel + 4 * group;
                    uint8_t* const pixels[4] = {rows[0] + 4 * column, rows[1] + 4 * column,
                                                rows[2] + 4 * column, rows[3] + 4 * column};
                    quadstage::Four(stage, pixels, texels, covered);
                };
                auto drawGroups = [&](int64_t column, const __m128i (&texels)[kGroups], int covered)
                                      QUAD_PIXEL_LAMBDA {
                    for (int group = 0; group < kGroups; ++group)
                        if (const int groupCovered = (covered >> 4 * group) & 15)
                            drawColumn(group, column, texels[group], groupCovered);
                };
                int64_t column = 0;
                // Four columns at a time, as one block per group where all its sixteen pixels are
                // drawn. Worth it for one-texel fetches where the stage reads the pixels or, in the
                // four-row walk, the texels come recoloured in a register; an untransformed texel
                // that replaces its pixel goes from its load straight to its store, and the
                // four-texel filter's cost hides what the block saves.
                constexpr bool kDrawsBlocks =
                    !P::kFiltersFourTexels &&
                    (P::Stage::kReadsDestination || (kRows == 4 && P::kFeatures.colorTransform));
                if constexpr (kDrawsBlocks) {
                    for (; column + 4 <= width; column += 4) {
                        __m128i texels[4][kGroups] = {};
                        int covered[4];
                        for (int k = 0; k < 4; ++k)
                            covered[k] = nextColumn(texels[k]);
                        const int coveredThroughout = covered[0] & covered[1] & covered[2] & covered[3];
                        for (int group = 0; group < kGroups; ++group) {
                            if ((coveredThroughout >> 4 * group & 15) == 15) {
                                uint8_t* const* rows = pixel + 4 * group;
                                uint8_t* const blockRows[4] = {rows[0] + 4 * column, rows[1] + 4 * column,
                                                               rows[2] + 4 * column, rows[3] + 4 * column};
                                const __m128i block[4] = {texels[0][group], texels[1][group],
                                                          texels[2][group], texels[3][group]};
                                quadstage::Block(stage, blockRows, block);
                            } else {
                                for (int k = 0; k < 4; ++k)
                                    if (const int groupCovered = covered[k] >> 4 * group & 15)
                                        drawColumn(group, column + k, texels[k][group], groupCovered);
                            }
                        }
                    }
                }
                for (; column < width; ++column) {
                    __m128i texels[kGroups];
                    const int covered = nextColumn(texels);
                    drawGroups(column, texels, covered);
                }
            }
        };
        if (height >= 4 && plane.IndicesFitLanes() &&
            !Overlaps(plane.base, plane.pitch, sourceHeight, destRow, destPitch, height)) {
            // The wide walk halves the per-pixel float work, of which the perspective members have
            // much (three weighted sums and a reciprocal); in the affine ones its registers cost
            // more than it saves.
            if constexpr (WideLanes::kRows > 4 && P::kFeatures.perspective)
                walkRows.template operator()<WideLanes>();
            walkRows.template operator()<FourRowLanes>();
        }
    }
    for (; row < height; ++row) {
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

} // namespace
