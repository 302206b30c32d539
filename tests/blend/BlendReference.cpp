// BlendReference: the rules of the kernels, one pixel and one byte at a time.
#include "BlendReference.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Division by 256 rounding toward minus infinity, spelt out.
int FloorDiv256(int x) {
    // Integer division drops the fraction toward zero, so a negative x is negated, rounded up and
    // negated back: -1 gives -((1 + 255) / 256) = -1, and -257 gives -2.
    return x >= 0 ? x / 256 : -((-x + 255) / 256);
}

// There is no lower bound, since the sums passed in are built from bytes and are never negative.
int Saturate(int x) {
    return x > 255 ? 255 : x;
}

// 255 - floor((255 - d) x (255 - s) / 255).
int ScreenByte(int d, int s) {
    return 255 - (255 - d) * (255 - s) / 255;
}

// The rounding toward minus infinity shows when v is below d: d = 10, v = 9, f = 1 gives 9, where
// truncation would leave 10.
int Blend(int d, int v, int f) {
    return d + FloorDiv256((v - d) * f);
}

// Which pixels of a row of `width` go in groups of four, from the row's first target address.
std::vector<bool> GroupedPixels(uintptr_t firstAddress, int width, bool useSse2) {
    std::vector<bool> grouped(width, false);
    if (!useSse2) return grouped;
    int start;
    // Groups start on a 16-byte boundary. From 8 bytes past one, two 4-byte pixels go singly
    // first; at any other offset the whole row goes singly.
    switch (firstAddress % 16) {
    case 0:
        start = 0;
        break;
    case 8:
        start = 2;
        break;
    default:
        return grouped;
    }
    // With start 2 and width 11 there are two groups, pixels 2 to 9, and pixel 10 goes singly. A
    // width of 1 gives -1 / 4 = 0, so no group.
    const int groups = (width - start) / 4;
    for (int i = start; i < start + 4 * groups; ++i)
        grouped[i] = true;
    return grouped;
}

int CombineSingly(DrawMethod method, bool blended, int d, int t, int f) {
    switch (method) {
    case DrawMethod::Normal:
        return blended ? Blend(d, t, f) : t;
    case DrawMethod::Add:
        return blended ? Saturate(d + t * f / 256) : Saturate(d + t);
    case DrawMethod::Multiply:
        // Dividing by 256 means that even t = 255 darkens: 255 x 255 / 256 = 254.
        return blended ? Blend(d, t * d / 256, f) : t * d / 256;
    case DrawMethod::Screen:
        return blended ? Blend(d, ScreenByte(d, t), f) : ScreenByte(d, t);
    }
    return d;
}

int CombineInGroup(DrawMethod method, bool blended, int d, int t, int f) {
    if (method != DrawMethod::Screen) return CombineSingly(method, blended, d, t, f);
    // This divides by 256 where ScreenByte divides by 255: two zero bytes give 255 - 254 = 1 here
    // and 0 there.
    if (!blended) return 255 - (255 - t) * (255 - d) / 256;
    const int product = (255 - t * f / 256) * (255 - d);
    // A saturating signed 16-bit subtraction stops at -32768, which reads as 128 after the shift.
    if (product >= 32512 && product < 32768) return 128;
    return (65279 - product) / 256;
}

} // namespace

void ReferenceBlit(const BlendCall& call, TestSurface& target, TestSurface& source, TestSurface* mask) {
    const bool transform = call.flags & Blit2DFlag::ColorTransform;
    const bool clip = call.flags & Blit2DFlag::AlphaClip;
    const bool rate = call.flags & Blit2DFlag::BlendRate;
    const bool alpha = call.flags & Blit2DFlag::SourceAlpha;
    const bool blended = clip || rate || alpha;
    const int mul[4] = {call.mulColor.b & 255, call.mulColor.g & 255, call.mulColor.r & 255,
                        call.mulColor.a & 255};
    const int add[4] = {call.addColor.b & 255, call.addColor.g & 255, call.addColor.r & 255,
                        call.addColor.a & 255};

    for (int y = 0; y < call.height; ++y) {
        // Grouping is worked out for each row, because the pitch may move the next row to another
        // alignment. The width is clamped so that a negative one doesn't become a huge vector
        // size.
        const std::vector<bool> grouped =
            GroupedPixels(reinterpret_cast<uintptr_t>(target.Pixel(call.dstX, call.dstY + y)),
                          std::max(call.width, 0), call.flags & Blit2DFlag::UseSse2);
        for (int x = 0; x < call.width; ++x) {
            uint8_t* d = target.Pixel(call.dstX + x, call.dstY + y);
            const uint8_t* s = source.Pixel(call.srcX + x, call.srcY + y);
            int t[4];
            for (int c = 0; c < 4; ++c)
                t[c] = transform ? std::min(255, s[c] * mul[c] / 256 + add[c]) : s[c];

            // A lone factor is used as it is; several are multiplied first and divided once, so
            // 255, 255 and 255 give 16581375 / 65536 = 253. The alpha factor is taken after the
            // colour transform.
            std::vector<int> factors;
            if (clip) factors.push_back(mask->Pixel(call.maskX + x, call.maskY + y)[3]);
            if (alpha) factors.push_back(t[3]);
            if (rate) factors.push_back(call.rate);
            int f = 0;
            if (factors.size() == 1) f = factors[0];
            if (factors.size() == 2) f = factors[0] * factors[1] / 256;
            if (factors.size() == 3) f = factors[0] * factors[1] * factors[2] / 65536;

            // The target's alpha byte is written by a plain copy and by every grouped pixel;
            // otherwise it keeps its value.
            const bool copiesAlpha = call.method == DrawMethod::Normal && !blended;
            const int bytes = grouped[x] || copiesAlpha ? 4 : 3;
            for (int c = 0; c < bytes; ++c)
                d[c] = static_cast<uint8_t>(grouped[x] ? CombineInGroup(call.method, blended, d[c], t[c], f)
                                                       : CombineSingly(call.method, blended, d[c], t[c], f));
        }
    }
}
