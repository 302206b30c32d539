// Texel addressing of the quad kernels: the source plane, the one-texel fetch, the fetch
// through the fixed-point coordinate's integer part, and the four-texel filter. Each
// fetched texel passes through the colour transform before anything else uses it. For the
// SSE members walking four rows at once, Four fetches one texel per lane. Rows along which v
// stays the same are fetched in two halves: ColumnAt does each column's part (the same for
// every row that starts at the same u), and RowAt the row's part, the whole row at once into
// a RowCache that keeps what the next rows may read again (the same source row at the same
// columns); At and FourAt then give one and four pixels side by side: the texels the fetch
// of (u, v) gives.
#pragma once

#include "QuadInline.h"

#include "ISurface.h"
#include "QuadArithmetic.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace {

// The widest row whose columns the samplers work out ahead (the row walk's stack tables).
inline constexpr int64_t kRowColumnsAhead = 2048;

// The source as the kernels walk it: start, pitch and largest column and row.
struct SourcePlane {
    const uint8_t* base;
    ptrdiff_t pitch;
    SourceAxis columns, rows;

    QUAD_PIXEL __m128 LastColumns() const { return _mm_set1_ps(columns.lastAsFloat); }
    QUAD_PIXEL __m128 LastRows() const { return _mm_set1_ps(rows.lastAsFloat); }

    QUAD_PIXEL uint32_t Texel(int32_t x, int32_t y) const {
        uint32_t texel;
        std::memcpy(&texel, base + y * pitch + ptrdiff_t{4} * x, 4);
        return texel;
    }

    // Whether the lanes may address texels as y × (pitch / 4) + x with 16-bit factors: a
    // whole number of pixels per row, and columns, rows and row length below 2^15.
    bool IndicesFitLanes() const {
        return pitch > 0 && pitch % 4 == 0 && pitch / 4 < 32768 && rows.last < 32768 && columns.last < 32768;
    }
    // Four lanes of column and row (inside the source) to pixel indices, in one multiply-add
    // of the 16-bit pairs (x, y) and (1, pitch / 4).
    QUAD_PIXEL __m128i Indices(__m128i x, __m128i y) const {
        const __m128i factors = _mm_set1_epi32(static_cast<int32_t>(1 | (pitch / 4) << 16));
        return _mm_madd_epi16(_mm_or_si128(x, _mm_slli_epi32(y, 16)), factors);
    }
    QUAD_PIXEL uint32_t TexelAt(uint32_t index) const {
        uint32_t texel;
        std::memcpy(&texel, base + size_t{4} * index, 4);
        return texel;
    }
    // The texel at column x of a row.
    QUAD_PIXEL static uint32_t TexelOf(const uint8_t* row, int32_t x) {
        uint32_t texel;
        std::memcpy(&texel, row + ptrdiff_t{4} * x, 4);
        return texel;
    }
    QUAD_PIXEL static __m128i TexelsOf(const uint8_t* row, const int32_t (&x)[4]) {
        return _mm_setr_epi32(
            static_cast<int32_t>(TexelOf(row, x[0])), static_cast<int32_t>(TexelOf(row, x[1])),
            static_cast<int32_t>(TexelOf(row, x[2])), static_cast<int32_t>(TexelOf(row, x[3])));
    }
    QUAD_PIXEL const uint8_t* RowStart(int32_t y) const { return base + y * pitch; }

    // Texels x and x + 1 of four lanes of indices of x, from one 8-byte read each (x + 1
    // must lie in the row): the left ones in first, the right ones in second.
    QUAD_PIXEL void PairsAt(__m128i indices, __m128i& first, __m128i& second) const {
        alignas(16) uint32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), indices);
        auto pair = [&](int lane) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + size_t{4} * at[lane]));
        };
        const __m128i low = _mm_unpacklo_epi32(pair(0), pair(1)), high = _mm_unpacklo_epi32(pair(2), pair(3));
        first = _mm_unpacklo_epi64(low, high);
        second = _mm_unpackhi_epi64(low, high);
    }
    // Whether every lane's second column is the one after its first (not clamped at the
    // right edge), so that PairsAt may read both.
    QUAD_PIXEL static bool NextColumns(__m128i first, __m128i second) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_add_epi32(first, _mm_set1_epi32(1)), second)) == 0xFFFF;
    }

    // The texels at four lanes of indices.
    QUAD_PIXEL __m128i TexelsAt(__m128i indices) const {
        alignas(16) uint32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), indices);
        return _mm_setr_epi32(static_cast<int32_t>(TexelAt(at[0])), static_cast<int32_t>(TexelAt(at[1])),
                              static_cast<int32_t>(TexelAt(at[2])), static_cast<int32_t>(TexelAt(at[3])));
    }
};

// How a one-texel sampler turns a coordinate into a texel index: truncated, or the
// integer part of the filter's fixed-point coordinate with the fraction dropped. Members
// with a blend rate address texels the fixed-point way for filter type 1: it picks the
// same texel as the truncated fetch, so the filter type shows no effect there.
struct TruncatedIndex {
    template <class Arithmetic, class Coordinate, class Limit>
    QUAD_PIXEL static auto Of(Coordinate coordinate, const Limit& limit) {
        return Arithmetic::TexelIndex(coordinate, limit);
    }
};
struct FixedPointIndex {
    template <class Arithmetic, class Coordinate, class Limit>
    QUAD_PIXEL static auto Of(Coordinate coordinate, const Limit& limit) {
        return Arithmetic::FixedPointIndex(coordinate, limit);
    }
};

// The one texel that the index policy selects at (u, v), clamped into the source; also
// fetched as a row start and a column per pixel.
template <class Arithmetic, class Colour, class Index> struct OneTexelSampler {
    const SourcePlane& plane;
    const Colour& colour;

    QUAD_PIXEL uint32_t operator()(float u, float v) const {
        return colour(plane.Texel(IndexOf(u, plane.columns), IndexOf(v, plane.rows)));
    }

    QUAD_PIXEL __m128i Four(__m128 u, __m128 v) const {
        return colour.Four(
            plane.TexelsAt(plane.Indices(IndexOf(u, plane.LastColumns()), IndexOf(v, plane.LastRows()))));
    }

    using Column = int32_t;
    // The texels of the source row last fetched, transformed: a scale up reads each source row
    // for several rows in turn.
    struct RowCache {
        const uint8_t* source = nullptr;
        alignas(16) uint32_t texels[kRowColumnsAhead];
        void Forget() { source = nullptr; }
    };
    using Row = const uint32_t*;
    QUAD_PIXEL Column ColumnAt(float u) const { return IndexOf(u, plane.columns); }
    QUAD_PIXEL Row RowAt(float v, const Column* columns, int64_t width, RowCache& cache) const {
        const uint8_t* source = plane.RowStart(IndexOf(v, plane.rows));
        if (source != cache.source) {
            int64_t column = 0;
            for (; column + 4 <= width; column += 4) {
                const Column* x = columns + column;
                _mm_store_si128(reinterpret_cast<__m128i*>(cache.texels + column),
                                colour.Four(SourcePlane::TexelsOf(source, {x[0], x[1], x[2], x[3]})));
            }
            for (; column < width; ++column)
                cache.texels[column] = colour(SourcePlane::TexelOf(source, columns[column]));
            cache.source = source;
        }
        return cache.texels;
    }
    QUAD_PIXEL uint32_t At(Row row, int64_t column) const { return row[column]; }
    QUAD_PIXEL __m128i FourAt(Row row, int64_t column) const {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(row + column));
    }

  private:
    template <class Coordinate, class Limit>
    QUAD_PIXEL static auto IndexOf(Coordinate coordinate, const Limit& limit) {
        return Index::template Of<Arithmetic>(coordinate, limit);
    }
};

template <class Arithmetic, class Colour>
using NearestSampler = OneTexelSampler<Arithmetic, Colour, TruncatedIndex>;
template <class Arithmetic, class Colour>
using FixedPointSampler = OneTexelSampler<Arithmetic, Colour, FixedPointIndex>;

// Per byte, n fraction bits, >> arithmetic: top = c00 + (((c10 - c00) × fx) >> n),
// bottom likewise from c01 and c11, result = top + (((bottom - top) × fy) >> n). Each step
// equals (from × (2^n - f) + to × f) >> n, which the scalar form takes on two bytes at a
// time, B and R, then G and A, in the 16-bit fields of a 32-bit word (none exceeds 255 × 256).
struct ScalarFilter {
    QUAD_PIXEL static uint32_t Lerp(uint32_t from, uint32_t to, uint32_t weight) {
        return ((from * (256 - weight) + to * weight) >> 8) & 0xFF00FFu;
    }
    QUAD_PIXEL static uint32_t Pair(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx,
                                    uint32_t fy) {
        return Lerp(Lerp(c00 & 0xFF00FFu, c10 & 0xFF00FFu, fx), Lerp(c01 & 0xFF00FFu, c11 & 0xFF00FFu, fx),
                    fy);
    }
    QUAD_PIXEL static uint32_t Blend(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, int32_t fx,
                                     int32_t fy) {
        const uint32_t x = static_cast<uint32_t>(fx), y = static_cast<uint32_t>(fy);
        return Pair(c00, c10, c01, c11, x, y) | Pair(c00 >> 8, c10 >> 8, c01 >> 8, c11 >> 8, x, y) << 8;
    }
};

// The same three steps in 16-bit lanes with 7 fraction bits: no product leaves a signed
// lane (255 × 127). Both rows are interpolated at once, top in the low half.
struct PackedFilter {
    QUAD_PIXEL static __m128i Lerp(__m128i from, __m128i to, __m128i weight) {
        return _mm_add_epi16(from, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(to, from), weight), 7));
    }
    QUAD_PIXEL static uint32_t Blend(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, int32_t fx,
                                     int32_t fy) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i left =
            _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(c00)),
                                                 _mm_cvtsi32_si128(static_cast<int32_t>(c01))),
                              zero);
        const __m128i right =
            _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(c10)),
                                                 _mm_cvtsi32_si128(static_cast<int32_t>(c11))),
                              zero);
        const __m128i rows = Lerp(left, right, _mm_set1_epi16(static_cast<int16_t>(fx)));
        const __m128i result =
            Lerp(rows, _mm_unpackhi_epi64(rows, rows), _mm_set1_epi16(static_cast<int16_t>(fy)));
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(result, result)));
    }
    // The steps apart, for the rows of constant v (which only the SSE members walk). The
    // first two along one source row: four pixels' left and right texels, each in its 32-bit
    // lane, and weights in the 16-bit lanes of their bytes, to the bytes in 16-bit lanes,
    // pixels 0 and 1 in low, 2 and 3 in high.
    QUAD_PIXEL static void Across(__m128i left, __m128i right, __m128i fxLow, __m128i fxHigh, __m128i& low,
                                  __m128i& high) {
        const __m128i zero = _mm_setzero_si128();
        low = Lerp(_mm_unpacklo_epi8(left, zero), _mm_unpacklo_epi8(right, zero), fxLow);
        high = Lerp(_mm_unpackhi_epi8(left, zero), _mm_unpackhi_epi8(right, zero), fxHigh);
    }
    // The last step on four pixels whose rows were worked across: top and bottom as two
    // pixels per register each, fy in every 16-bit lane.
    QUAD_PIXEL static __m128i Down(__m128i topLow, __m128i topHigh, __m128i bottomLow, __m128i bottomHigh,
                                   __m128i fy) {
        return _mm_packus_epi16(Lerp(topLow, bottomLow, fy), Lerp(topHigh, bottomHigh, fy));
    }
    // Four pixels at once, each corner and weight in its 32-bit lane; the same three steps.
    QUAD_PIXEL static __m128i BlendFour(__m128i c00, __m128i c10, __m128i c01, __m128i c11, __m128i fx,
                                        __m128i fy) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i low = Lerp(
            Lerp(_mm_unpacklo_epi8(c00, zero), _mm_unpacklo_epi8(c10, zero), SpreadLow(fx)),
            Lerp(_mm_unpacklo_epi8(c01, zero), _mm_unpacklo_epi8(c11, zero), SpreadLow(fx)), SpreadLow(fy));
        const __m128i high = Lerp(
            Lerp(_mm_unpackhi_epi8(c00, zero), _mm_unpackhi_epi8(c10, zero), SpreadHigh(fx)),
            Lerp(_mm_unpackhi_epi8(c01, zero), _mm_unpackhi_epi8(c11, zero), SpreadHigh(fx)), SpreadHigh(fy));
        return _mm_packus_epi16(low, high);
    }
};

// The 2 × 2 block around (u, v), each texel transformed, then filtered.
template <class Arithmetic, class Colour, class Filter> struct FilterSampler {
    const SourcePlane& plane;
    const Colour& colour;

    QUAD_PIXEL uint32_t operator()(float u, float v) const {
        const FilterSpan x = Arithmetic::Span(u, plane.columns);
        const FilterSpan y = Arithmetic::Span(v, plane.rows);
        return Filter::Blend(colour(plane.Texel(x.first, y.first)), colour(plane.Texel(x.second, y.first)),
                             colour(plane.Texel(x.first, y.second)), colour(plane.Texel(x.second, y.second)),
                             x.weight, y.weight);
    }

    // The four corners of every lane, transformed and filtered four lanes at a time.
    QUAD_PIXEL __m128i Four(__m128 u, __m128 v) const {
        __m128i fixedX, secondX, fixedY, secondY;
        Arithmetic::Span(u, plane.LastColumns(), fixedX, secondX);
        Arithmetic::Span(v, plane.LastRows(), fixedY, secondY);
        const __m128i firstX = _mm_srai_epi32(fixedX, 7), firstY = _mm_srai_epi32(fixedY, 7);
        const __m128i fraction = _mm_set1_epi32(127);
        const __m128i fx = _mm_and_si128(fixedX, fraction), fy = _mm_and_si128(fixedY, fraction);
        if (SourcePlane::NextColumns(firstX, secondX)) {
            __m128i c00, c10, c01, c11;
            plane.PairsAt(plane.Indices(firstX, firstY), c00, c10);
            plane.PairsAt(plane.Indices(firstX, secondY), c01, c11);
            return Filter::BlendFour(colour.Four(c00), colour.Four(c10), colour.Four(c01), colour.Four(c11),
                                     fx, fy);
        }
        auto corner = [&](__m128i x, __m128i y) { return colour.Four(plane.TexelsAt(plane.Indices(x, y))); };
        return Filter::BlendFour(corner(firstX, firstY), corner(secondX, firstY), corner(firstX, secondY),
                                 corner(secondX, secondY), fx, fy);
    }

    // A column's span, its weight already in the four 16-bit lanes of a pixel's bytes.
    struct Column {
        int32_t first, second;
        alignas(8) int16_t weight[4];
    };
    // Two source rows worked across at the columns (the filter's first two steps, four 16-bit
    // lanes per pixel): while a scale up steps down the source, the next rows read both
    // again, or one of them.
    struct RowCache {
        int32_t source[2] = {-1, -1};
        alignas(16) int16_t across[2][4 * kRowColumnsAhead];
        void Forget() { source[0] = source[1] = -1; }
    };
    struct Row {
        const int16_t *top, *bottom;
        __m128i weight; // in every 16-bit lane
    };
    QUAD_PIXEL Column ColumnAt(float u) const {
        const FilterSpan x = Arithmetic::Span(u, plane.columns);
        const int16_t weight = static_cast<int16_t>(x.weight);
        return {x.first, x.second, {weight, weight, weight, weight}};
    }
    QUAD_PIXEL Row RowAt(float v, const Column* columns, int64_t width, RowCache& cache) const {
        const FilterSpan y = Arithmetic::Span(v, plane.rows);
        const int16_t* top = Across(y.first, y.second, columns, width, cache);
        const int16_t* bottom = Across(y.second, y.first, columns, width, cache);
        return {top, bottom, _mm_set1_epi16(static_cast<int16_t>(y.weight))};
    }
    QUAD_PIXEL uint32_t At(const Row& row, int64_t column) const {
        const __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row.top + 4 * column));
        const __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row.bottom + 4 * column));
        return static_cast<uint32_t>(_mm_cvtsi128_si32(Filter::Down(top, top, bottom, bottom, row.weight)));
    }
    QUAD_PIXEL __m128i FourAt(const Row& row, int64_t column) const {
        auto load = [&](const int16_t* across, int64_t pixel) {
            return _mm_load_si128(reinterpret_cast<const __m128i*>(across + 4 * pixel));
        };
        return Filter::Down(load(row.top, column), load(row.top, column + 2), load(row.bottom, column),
                            load(row.bottom, column + 2), row.weight);
    }

  private:
    QUAD_PIXEL static __m128i Weights(const Column& first, const Column& second) {
        auto lanes = [](const Column& x) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(x.weight));
        };
        return _mm_unpacklo_epi64(lanes(first), lanes(second));
    }
    // Source row y worked across at the columns: the half of the cache that holds it, or else
    // worked now into the half that does not hold the row the caller needs beside it.
    const int16_t* Across(int32_t y, int32_t alsoNeeded, const Column* columns, int64_t width,
                          RowCache& cache) const {
        for (int half = 0; half < 2; ++half)
            if (cache.source[half] == y) return cache.across[half];
        const int half = cache.source[0] == alsoNeeded ? 1 : 0;
        int16_t* across = cache.across[half];
        const uint8_t* source = plane.RowStart(y);
        auto store = [&](int64_t pixel, __m128i texels) {
            _mm_store_si128(reinterpret_cast<__m128i*>(across + 4 * pixel), texels);
        };
        int64_t column = 0;
        for (; column + 4 <= width; column += 4) {
            const Column* x = columns + column;
            __m128i low, high;
            Filter::Across(
                colour.Four(SourcePlane::TexelsOf(source, {x[0].first, x[1].first, x[2].first, x[3].first})),
                colour.Four(
                    SourcePlane::TexelsOf(source, {x[0].second, x[1].second, x[2].second, x[3].second})),
                Weights(x[0], x[1]), Weights(x[2], x[3]), low, high);
            store(column, low);
            store(column + 2, high);
        }
        for (; column < width; ++column) {
            const Column& x = columns[column];
            auto texel = [&](int32_t at) {
                return _mm_cvtsi32_si128(static_cast<int32_t>(colour(SourcePlane::TexelOf(source, at))));
            };
            __m128i low, high;
            Filter::Across(texel(x.first), texel(x.second), Weights(x, x), Weights(x, x), low, high);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(across + 4 * column), low);
        }
        cache.source[half] = y;
        return across;
    }
};

} // namespace
