// The reference model. Scalar members: each formula in double, rounded to float once when
// the named value is stored. SSE members: every operation in float; the approximate
// reciprocal is the processor's. Truncation of a value without an int32 value gives
// INT32_MIN, as the processor's conversion does.
#include "QuadReference.h"

#include <cmath>
#include <xmmintrin.h>

namespace {

// Predicts the pixels a quad kernel writes, in the precision that the key's scalar or SSE form
// uses. ReferenceDraw derives edge weights from the corners, culls, and steps weights and texture
// coordinates over the clipped box; for a drawn pixel, ReferenceShade samples and recolours the
// source and combines the colour with the old pixel. The order of operations is part of the model,
// since regrouping a float sum can change its last bit. Trunc tests the range before the cast,
// because casting a value that does not fit is undefined.
int32_t Trunc(double value) {
    if (std::isnan(value) || value >= 2147483648.0 || value <= -2147483649.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t ClampInt(int32_t value, int32_t low, int32_t high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

// max(x, 0) with not-a-number giving 0, then min with the bound.
float ClampFloat(float value, float high) {
    // The comparison is false for not-a-number, which therefore takes the 0 branch.
    float result = value > 0.0f ? value : 0.0f;
    if (!(result < high)) result = high;
    return result;
}

int Byte(uint32_t pixel, int index) {
    return static_cast<int>((pixel >> (8 * index)) & 255);
}

// The value wraps to eight bits instead of saturating: 300 would be stored as 44. A sum that can
// pass 255 must be limited first, as Recolour does.
uint32_t WithByte(uint32_t pixel, int index, int value) {
    pixel &= ~(uint32_t{255} << (8 * index));
    return pixel | (uint32_t(value & 255) << (8 * index));
}

// Nothing is checked here: Sample must have clamped both coordinates to the image.
uint32_t TexelAt(const ReferenceImage& source, int32_t x, int32_t y) {
    return source.At(x, y);
}

uint32_t Recolour(QuadKey key, const QuadScene& scene, uint32_t texel) {
    if (!(key & ColorTransform)) return texel;
    // Listed in byte order, blue first, so that index i matches Byte and WithByte.
    const int32_t multiply[4] = {scene.multiplyColor.b, scene.multiplyColor.g, scene.multiplyColor.r,
                                 scene.multiplyColor.a};
    const int32_t add[4] = {scene.addColor.b, scene.addColor.g, scene.addColor.r, scene.addColor.a};
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i) {
        // The product is shifted before the add colour joins it, so the sum can reach 254 + 255 =
        // 509 and needs the limit below.
        int value = ((Byte(texel, i) * (multiply[i] & 255)) >> 8) + (add[i] & 255);
        if (value > 255) value = 255;
        result = WithByte(result, i, value);
    }
    return result;
}

// The colour handed to the pixel stage for coordinate (u, v).
uint32_t Sample(QuadKey key, const QuadScene& scene, const ReferenceImage& source, float u, float v) {
    const bool sse = key & UseSse;
    // The source needs at least one column and one row; an upper bound of -1 would lead to an
    // index outside its pixels.
    const int32_t maxU = source.width - 1, maxV = source.height - 1;
    // With a blend rate the fixed-point path still finds the texel, but its fraction is dropped
    // and one texel is returned.
    const bool filter = (key & Bilinear) && !(key & BlendRate);
    if (!(key & Bilinear)) {
        int32_t column, row;
        if (sse) {
            column = Trunc(ClampFloat(u, static_cast<float>(maxU)));
            row = Trunc(ClampFloat(v, static_cast<float>(maxV)));
        } else {
            column = ClampInt(Trunc(u), 0, maxU);
            row = ClampInt(Trunc(v), 0, maxV);
        }
        return Recolour(key, scene, TexelAt(source, column, row));
    }
    int32_t x0, x1, y0, y1, fx, fy, bits;
    if (sse) {
        const float uc = ClampFloat(u, static_cast<float>(maxU));
        const float vc = ClampFloat(v, static_cast<float>(maxV));
        // Seven fraction bits: u = 0.5 gives 64, so column 0 with weight 64 of 128.
        const int32_t fixedU = Trunc(uc * 128.0f), fixedV = Trunc(vc * 128.0f);
        x0 = fixedU >> 7;
        y0 = fixedV >> 7;
        fx = fixedU & 127;
        fy = fixedV & 127;
        // The neighbour comes from u + 1, clamped by itself, not from x0 + 1. At u = 1.5 in a
        // two-column source, the clamped coordinate is 1.0, so x0 and x1 are both 1 and the
        // fraction is 0.
        x1 = Trunc(ClampFloat(u + 1.0f, static_cast<float>(maxU)));
        y1 = Trunc(ClampFloat(v + 1.0f, static_cast<float>(maxV)));
        bits = 7;
    } else {
        const int32_t fixedU = Trunc(256.0f * u), fixedV = Trunc(256.0f * v);
        // The shift rounds down, also below zero: u = -0.5 gives -128, hence column -1 and
        // fraction 128.
        x0 = fixedU >> 8;
        y0 = fixedV >> 8;
        fx = fixedU & 255;
        fy = fixedV & 255;
        // x1 must be taken from x0 before x0 is clamped. For u = -0.5, x0 is -1 and x1 is 0, so
        // both end at column 0 and texels 40 and 240 give 40; clamping x0 first would make x1 1
        // and mix them to 140.
        x1 = ClampInt(x0 + 1, 0, maxU);
        y1 = ClampInt(y0 + 1, 0, maxV);
        x0 = ClampInt(x0, 0, maxU);
        y0 = ClampInt(y0, 0, maxV);
        bits = 8;
    }
    if (!filter) return Recolour(key, scene, TexelAt(source, x0, y0));
    const uint32_t c00 = Recolour(key, scene, TexelAt(source, x0, y0));
    const uint32_t c10 = Recolour(key, scene, TexelAt(source, x1, y0));
    const uint32_t c01 = Recolour(key, scene, TexelAt(source, x0, y1));
    const uint32_t c11 = Recolour(key, scene, TexelAt(source, x1, y1));
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i) {
        // Rows are mixed first and the two results then vertically, each step rounding down. Half
        // way from 255 to 0 this is 255 + (-32640 >> 8) = 255 - 128 = 127; a division truncating
        // towards zero would give 128.
        const int top = Byte(c00, i) + (((Byte(c10, i) - Byte(c00, i)) * fx) >> bits);
        const int bottom = Byte(c01, i) + (((Byte(c11, i) - Byte(c01, i)) * fx) >> bits);
        result = WithByte(result, i, top + (((bottom - top) * fy) >> bits));
    }
    return result;
}

uint32_t Combine(QuadKey key, const QuadScene& scene, uint32_t colour, uint32_t before) {
    const bool alpha = key & SourceAlpha, rate = key & BlendRate;
    // The colour replaces the pixel whole, alpha included.
    if (!alpha && !rate) return colour;
    if (alpha && !rate && (key & UseSse)) {
        // Halving alpha gives a weight of 0 to 127 for the shift by 7, so alpha 1 has no effect
        // and alpha 255 does not quite replace the pixel: 255 over 0 gives (255 × 127) >> 7 = 253.
        // This form mixes the alpha byte too.
        const int weight = Byte(colour, 3) >> 1;
        uint32_t result = 0;
        for (int i = 0; i < 4; ++i)
            result =
                WithByte(result, i, Byte(before, i) + (((Byte(colour, i) - Byte(before, i)) * weight) >> 7));
        return result;
    }
    // The weight counts in 256ths. Alpha 255 at rate 254 gives (255 × 254) >> 8 = 253, and 255
    // over 0 then becomes (255 × 253) >> 8 = 252.
    int weight;
    if (!alpha)
        weight = scene.blendRate;
    else if (!rate)
        weight = Byte(colour, 3);
    else
        weight = (Byte(colour, 3) * scene.blendRate) >> 8;
    // Starting from the old pixel keeps its alpha, since the loop replaces only blue, green and
    // red.
    uint32_t result = before;
    for (int i = 0; i < 3; ++i)
        result = WithByte(result, i, Byte(before, i) + (((Byte(colour, i) - Byte(before, i)) * weight) >> 8));
    return result;
}

float R(double value) {
    return static_cast<float>(value);
}

} // namespace

uint32_t ReferenceShade(QuadKey key, const QuadScene& scene, const ReferenceImage& source, float u, float v,
                        uint32_t before) {
    return Combine(key, scene, Sample(key, scene, source, u, v), before);
}

// A culled quad returns false before dest or trace is touched. A quad whose clipped box is empty
// returns true and draws nothing.
bool ReferenceDraw(QuadKey key, const QuadScene& s, const ReferenceImage& source, ReferenceImage& dest,
                   std::vector<ReferencePixel>* trace) {
    const bool sse = key & UseSse, general = key & GeneralQuad, perspective = key & Perspective;
    const double xA = s.a.x, yA = s.a.y, xB = s.b.x, yB = s.b.y, xC = s.c.x, yC = s.c.y, xD = s.d.x,
                 yD = s.d.y;

    // Edges of the first triangle (weights of A, B, C) and the edge B->D.
    float aA = R(yB - yC), bA = R(xC - xB), cA = R(xB * yC - xC * yB);
    float aB = R(yC - yA), bB = R(xA - xC), cB = R(xC * yA - xA * yC);
    float aC = R(yA - yB), bC = R(xB - xA), cC = R(xA * yB - xB * yA);
    float aD = R(yB - yD), bD = R(xD - xB), cD = R(xB * yD - yB * xD);
    const float epsilon = 0.0001f;
    const float area1 = R((double(bC) * yC + double(aC) * xC) + cC);
    // Twice the triangle's signed area, so a quad wound the other way is culled with the thin
    // ones. The negated comparison also culls an area that is not a number.
    if (!(area1 >= epsilon)) return false;
    // The edge B->D evaluated at C, twice the area of the triangle B, D, C. It culls rectangles
    // too, although only general quads use its weights.
    const float area2 = R((xC * double(aD) + yC * double(bD)) + cD);
    if (!(area2 >= epsilon)) return false;
    // Dividing by the doubled area makes a weight 1 at its own corner and 0 on the opposite edge.
    const float inverse = R(1.0 / area1);
    aA *= inverse;
    bA *= inverse;
    cA *= inverse;
    aB *= inverse;
    bB *= inverse;
    cB *= inverse;
    aC *= inverse;
    bC *= inverse;
    cC *= inverse;
    float aB2 = 0, bB2 = 0, cB2 = 0, aC2 = 0, bC2 = 0, cC2 = 0;
    if (general) {
        // In the second triangle, B's weight is 0 on the edge C-D, and C's weight, taken from the
        // edge B->D, is 0 on B-D.
        aB2 = R(yD - yC);
        bB2 = R(xC - xD);
        cB2 = R(xD * yC - yD * xC);
        const float inverse2 = R(1.0 / area2);
        aB2 *= inverse2;
        bB2 *= inverse2;
        cB2 *= inverse2;
        aC2 = aD * inverse2;
        bC2 = bD * inverse2;
        cC2 = cD * inverse2;
    }
    float pA = 0, puA = 0, pvA = 0, pB = 0, puB = 0, pvB = 0, pC = 0, puC = 0, pvC = 0;
    if (perspective) {
        // 1/w, u/w and v/w vary linearly across the screen while u and v do not, so these are
        // interpolated and divided back at each pixel.
        pA = 1.0f / s.a.w;
        puA = s.texA.u / s.a.w;
        pvA = s.texA.v / s.a.w;
        pB = 1.0f / s.b.w;
        puB = s.texB.u / s.b.w;
        pvB = s.texB.v / s.b.w;
        pC = 1.0f / s.c.w;
        puC = s.texC.u / s.c.w;
        pvC = s.texC.v / s.c.w;
    }

    // Bounding box, clipped.
    const double minX = std::fmin(std::fmin(xA, xB), std::fmin(xC, xD)),
                 maxX = std::fmax(std::fmax(xA, xB), std::fmax(xC, xD));
    const double minY = std::fmin(std::fmin(yA, yB), std::fmin(yC, yD)),
                 maxY = std::fmax(std::fmax(yA, yB), std::fmax(yC, yD));
    const double clipX = s.clip.x, clipY = s.clip.y;
    const double clipRight = s.clip.x + s.clip.width, clipBottom = s.clip.y + s.clip.height;
    const int32_t left = Trunc(minX < clipX ? clipX : minX);
    // The right end is exclusive: corners at 0 and 1 give 2, hence columns 0 and 1 unless the clip
    // ends sooner. The clip must lie inside dest, because At does not check its indices.
    const int32_t right = Trunc(maxX + 1.0 > clipRight ? clipRight : maxX + 1.0);
    const int32_t top = Trunc(minY < clipY ? clipY : minY);
    const int32_t bottom = Trunc(maxY + 1.0 > clipBottom ? clipBottom : maxY + 1.0);

    // The change of u for one pixel to the right. The terms are added in the order B, A, C, unlike
    // the row start below, and the order can affect the rounding.
    const float dudx = R((double(aB) * s.texB.u + double(aA) * s.texA.u) + double(aC) * s.texC.u);
    const float dvdx = R((double(aB) * s.texB.v + double(aA) * s.texA.v) + double(aC) * s.texC.v);
    const float L = static_cast<float>(left), T = static_cast<float>(top);
    const float kA = aA * L, kB = aB * L, kC = aC * L, kB2 = aB2 * L, kC2 = aC2 * L;
    float rA = R(double(bA) * T + cA), rB = R(double(bB) * T + cB), rC = R(double(bC) * T + cC);
    float rB2 = R(double(bB2) * T + cB2), rC2 = R(double(bC2) * T + cC2);

    for (int32_t y = top; y < bottom; ++y) {
        // A row starts from its own sum, so rounding gathered by the steps along x is not carried
        // into the next row; that of the steps along y is.
        float wA = kA + rA, wB = kB + rB, wC = kC + rC, wB2 = kB2 + rB2, wC2 = kC2 + rC2;
        float U, V;
        if (sse) {
            U = (wA * s.texA.u + wB * s.texB.u) + wC * s.texC.u;
            V = (wA * s.texA.v + wB * s.texB.v) + wC * s.texC.v;
        } else {
            U = R((double(wA) * s.texA.u + double(wB) * s.texB.u) + double(wC) * s.texC.u);
            V = R((double(wA) * s.texA.v + double(wB) * s.texB.v) + double(wC) * s.texC.v);
        }
        for (int32_t x = left; x < right; ++x) {
            bool drawn = true;
            float nearest = INFINITY;
            if (general) {
                // These four weights are 0 on the outer edges A-C, A-B, C-D and B-D. A's weight is
                // left out because it changes sign on the diagonal B-C, which runs inside the
                // quad.
                const float tested[4] = {wB, wC, wB2, wC2};
                for (float w : tested) {
                    // The forms differ for a weight that is not a number: the scalar test keeps
                    // the pixel, the SSE test drops it. A weight of zero counts as inside in both.
                    if (sse ? !(w >= 0.0f) : w < 0.0f) drawn = false;
                    nearest = std::fmin(nearest, std::fabs(w));
                }
            }
            float u = U, v = V;
            if (perspective) {
                if (sse) {
                    const float S = (wA * pA + wB * pB) + wC * pC;
                    const float SU = (wA * puA + wB * puB) + wC * puC;
                    const float SV = (wA * pvA + wB * pvB) + wC * pvC;
                    // The instruction gives only about 12 correct bits, and the exact result
                    // depends on the processor, so a computed 1 / S would not match it.
                    const float q = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(S)));
                    u = SU * q;
                    v = SV * q;
                } else {
                    const double S = (double(wA) * pA + double(wB) * pB) + double(wC) * pC;
                    const double SU = (double(wA) * puA + double(wB) * puB) + double(wC) * puC;
                    const double SV = (double(wA) * pvA + double(wB) * pvB) + double(wC) * pvC;
                    // The reciprocal is rounded to float before it multiplies SU and SV, so the
                    // result can differ from dividing directly.
                    const float q = R(1.0 / S);
                    u = R(SU * q);
                    v = R(SV * q);
                }
            }
            // Read before the write, because the trace must hold the old pixel even where a new
            // one is drawn.
            const uint32_t before = dest.At(x, y);
            if (drawn) dest.At(x, y) = ReferenceShade(key, s, source, u, v, before);
            if (trace) trace->push_back({x, y, drawn, u, v, nearest, before});
            // Every visited pixel steps, drawn or not.
            wA += aA;
            wB += aB;
            wC += aC;
            wB2 += aB2;
            wC2 += aC2;
            U += dudx;
            V += dvdx;
        }
        rA += bA;
        rB += bB;
        rC += bC;
        rB2 += bB2;
        rC2 += bC2;
    }
    return true;
}
