// CGraph: each operation is a per-pixel rule run over the clipped rectangle's rows.
#include "Graph.h"

#include "Clip.h"

#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

using lindeth::Span;

// Each drawing method clips its rectangle first, then works through the remaining rows by
// PixelAddress, four bytes a pixel in B, G, R, A order. Fills and the blend run a lambda on each
// pixel, while the copies turn the planes of the two surfaces into a PlaneRule and let ForRule
// pick one template instance before the loop starts. StretchCopy clips its destination alone and
// finds source pixels through a table of columns. Nothing is kept between calls, and a request
// that fails its checks returns without drawing.
constexpr int kBlue = 0, kGreen = 1, kRed = 2, kAlpha = 3;

// Wraps instead of clamping: 256 becomes 0 and -1 becomes 255.
uint8_t LowByte(int32_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}

// What a source holds as alpha: its A byte when it has alpha, opaque otherwise.
uint8_t SourceAlpha(const uint8_t* pixel, bool hasAlpha) {
    return hasAlpha ? pixel[kAlpha] : 255;
}

// Runs rule(destination pixel) over the rectangle of one surface.
template <class Rule> void ForEachPixel(ISurface* destination, const Span& span, Rule rule) {
    // The address is asked for again on each row, so only the pixels within a row have to be
    // adjacent; the spacing and order of rows are left to the surface.
    for (int32_t row = 0; row < span.height; ++row) {
        uint8_t* d = destination->PixelAddress(span.dx, span.dy + row);
        for (int32_t column = 0; column < span.width; ++column, d += 4)
            rule(d);
    }
}

// Runs rule(destination pixel, source pixel) over matching rectangles of two surfaces.
template <class Rule>
void ForEachPixelPair(ISurface* destination, ISurface* source, const Span& span, Rule rule) {
    for (int32_t row = 0; row < span.height; ++row) {
        uint8_t* d = destination->PixelAddress(span.dx, span.dy + row);
        const uint8_t* s = source->PixelAddress(span.sx, span.sy + row);
        for (int32_t column = 0; column < span.width; ++column, d += 4, s += 4)
            rule(d, s);
    }
}

// IsUsable has to run first because it also turns away null, which the clip would dereference. The
// span is filled in only when the answer is true.
bool ClipFill(ISurface* destination, int32_t x, int32_t y, int32_t width, int32_t height, Span& span) {
    return lindeth::IsUsable(destination) &&
           lindeth::ClipToDestination(destination, x, y, width, height, span);
}

bool ClipCopy(ISurface* destination, int32_t dx, int32_t dy, ISurface* source, int32_t sx, int32_t sy,
              int32_t width, int32_t height, Span& span) {
    return lindeth::IsUsable(destination) && lindeth::IsUsable(source) &&
           lindeth::ClipToBoth(destination, dx, dy, source, sx, sy, width, height, span);
}

// What a copy does with the A byte of each destination pixel.
enum class AlphaRule { Keep, FromSource, Opaque };

// How a copy treats the planes of a pair of surfaces.
struct PlaneRule {
    bool color;      // both have colour: the colour bytes are copied
    AlphaRule alpha; // both have alpha: copied; otherwise 255 (or left alone by a colour pass)

    static PlaneRule ForCopy(ISurface* destination, ISurface* source) {
        // A colour-only source copied to a destination with both planes gives {true, Opaque}: the
        // colour is copied and A becomes 255. An alpha-only source to the same destination gives
        // {false, FromSource}, which leaves the colour as it was.
        return {destination->HasPixel() && source->HasPixel(),
                destination->HasAlpha() && source->HasAlpha() ? AlphaRule::FromSource : AlphaRule::Opaque};
    }
};

template <bool Color, AlphaRule Alpha> void CopyPixel(uint8_t* d, const uint8_t* s) {
    if constexpr (Color) {
        d[kBlue] = s[kBlue];
        d[kGreen] = s[kGreen];
        d[kRed] = s[kRed];
    }
    // Keep matches neither of these tests, so the A byte stays untouched.
    if constexpr (Alpha == AlphaRule::FromSource) d[kAlpha] = s[kAlpha];
    if constexpr (Alpha == AlphaRule::Opaque) d[kAlpha] = 255;
}

// One copy loop per rule, chosen once per call; whole planes copy as rows of bytes.
template <bool Color, AlphaRule Alpha>
void CopyRows(ISurface* destination, ISurface* source, const Span& span) {
    // Here all four bytes move unchanged, so a row can go in one call. It is memmove because
    // source and destination may be the same surface, with overlapping bytes in a row.
    if constexpr (Color && Alpha == AlphaRule::FromSource) {
        for (int32_t row = 0; row < span.height; ++row)
            std::memmove(destination->PixelAddress(span.dx, span.dy + row),
                         source->PixelAddress(span.sx, span.sy + row), static_cast<size_t>(span.width) * 4);
    } else {
        ForEachPixelPair(destination, source, span,
                         [](uint8_t* d, const uint8_t* s) { CopyPixel<Color, Alpha>(d, s); });
    }
}

using PixelCopy = void (*)(uint8_t*, const uint8_t*);
using RowsCopy = void (*)(ISurface*, ISurface*, const Span&);

// Calls pick(colour, alpha) with the rule's two switches as compile-time constants, so that
// each rule has its own instance of a copy template.
template <class Pick> auto ForRule(const PlaneRule& rule, Pick pick) {
    // The switch fixes the alpha rule and this lambda then fixes the colour flag, so pick is
    // instantiated for all six pairs. Each instance must return the same type, which is why
    // callers spell out a function pointer as the return type of their lambda.
    auto withColor = [&](auto alpha) {
        return rule.color ? pick(std::true_type{}, alpha) : pick(std::false_type{}, alpha);
    };
    switch (rule.alpha) {
    case AlphaRule::Keep:
        return withColor(std::integral_constant<AlphaRule, AlphaRule::Keep>{});
    case AlphaRule::FromSource:
        return withColor(std::integral_constant<AlphaRule, AlphaRule::FromSource>{});
    default:
        return withColor(std::integral_constant<AlphaRule, AlphaRule::Opaque>{});
    }
}

void CopyPlanes(ISurface* destination, ISurface* source, const Span& span, const PlaneRule& rule) {
    ForRule(rule, [](auto color, auto alpha) -> RowsCopy { return CopyRows<color(), alpha()>; })(
        destination, source, span);
}

} // namespace

void CGraph::BlendColorByAlpha(ISurface* destination, int32_t dx, int32_t dy, ISurface* source, int32_t sx,
                               int32_t sy, int32_t width, int32_t height, int32_t r, int32_t g, int32_t b) {
    Span span;
    if (!ClipCopy(destination, dx, dy, source, sx, sy, width, height, span)) return;
    // Stored as B, G, R so that the channel index below fits both this array and the pixel.
    const uint8_t color[3] = {LowByte(b), LowByte(g), LowByte(r)};
    // A source without alpha counts as opaque, so the whole clipped rectangle then takes the flat
    // colour.
    const bool sourceAlpha = source->HasAlpha();
    // d + (c - d) * a / 255, rounded: 0 keeps the destination, 255 gives the colour exactly.
    ForEachPixelPair(destination, source, span, [&](uint8_t* d, const uint8_t* s) {
        // With d = 100, c = 200 and a = 128 the sum is 12700 + 25600 + 127 = 38427, and dividing
        // by 255 gives 150. The destination's own A byte is not changed.
        const int a = SourceAlpha(s, sourceAlpha);
        for (int channel = 0; channel < 3; ++channel)
            d[channel] = static_cast<uint8_t>((d[channel] * (255 - a) + color[channel] * a + 127) / 255);
    });
}

void CGraph::FillColor(ISurface* destination, int32_t x, int32_t y, int32_t width, int32_t height, int32_t r,
                       int32_t g, int32_t b) {
    Span span;
    if (!ClipFill(destination, x, y, width, height, span)) return;
    ForEachPixel(destination, span, [&](uint8_t* d) {
        d[kBlue] = LowByte(b);
        d[kGreen] = LowByte(g);
        d[kRed] = LowByte(r);
    });
}

void CGraph::FillAlpha(ISurface* destination, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t a) {
    Span span;
    // HasAlpha comes after ClipFill because the destination may still be null until that has
    // passed.
    if (!ClipFill(destination, x, y, width, height, span) || !destination->HasAlpha()) return;
    ForEachPixel(destination, span, [&](uint8_t* d) { d[kAlpha] = LowByte(a); });
}

void CGraph::FillColorAndAlpha(ISurface* destination, int32_t x, int32_t y, int32_t width, int32_t height,
                               int32_t r, int32_t g, int32_t b, int32_t a) {
    // Each pass clips for itself and reaches the same rectangle. On a surface without alpha the
    // second pass does nothing and the colour still lands.
    FillColor(destination, x, y, width, height, r, g, b);
    FillAlpha(destination, x, y, width, height, a);
}

void CGraph::CopyColor(ISurface* destination, int32_t dx, int32_t dy, ISurface* source, int32_t sx,
                       int32_t sy, int32_t width, int32_t height) {
    Span span;
    if (!ClipCopy(destination, dx, dy, source, sx, sy, width, height, span)) return;
    // If either surface lacks colour, the rule becomes {false, Keep} and no byte changes.
    CopyPlanes(destination, source, span, {destination->HasPixel() && source->HasPixel(), AlphaRule::Keep});
}

void CGraph::CopyAlpha(ISurface* destination, int32_t dx, int32_t dy, ISurface* source, int32_t sx,
                       int32_t sy, int32_t width, int32_t height) {
    Span span;
    if (!ClipCopy(destination, dx, dy, source, sx, sy, width, height, span) || !destination->HasAlpha())
        return;
    // A source without alpha makes the destination opaque rather than leaving its A bytes alone.
    CopyPlanes(destination, source, span,
               {false, source->HasAlpha() ? AlphaRule::FromSource : AlphaRule::Opaque});
}

void CGraph::Copy(ISurface* destination, int32_t dx, int32_t dy, ISurface* source, int32_t sx, int32_t sy,
                  int32_t width, int32_t height) {
    Span span;
    if (!ClipCopy(destination, dx, dy, source, sx, sy, width, height, span)) return;
    CopyPlanes(destination, source, span, PlaneRule::ForCopy(destination, source));
}

void CGraph::StretchCopy(ISurface* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                         ISurface* source, float sx, float sy, float sw, float sh) {
    // The finite tests are needed beside the size tests: a NaN compares false with everything, so
    // sw <= 0 alone would let it through.
    if (!lindeth::IsUsable(source) || !std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(sw) ||
        !std::isfinite(sh) || sw <= 0 || sh <= 0)
        return;
    Span span;
    // The source rectangle and dw, dh keep their full values, so cutting off part of the
    // destination does not alter the scale. Success also means that dw and dh are above zero, and
    // sourceIndex divides by them.
    if (!ClipFill(destination, dx, dy, dw, dh, span)) return;
    // Each destination pixel takes the source pixel under its centre, kept inside the source.
    auto sourceIndex = [](int64_t offset, int32_t length, float start, float size, int32_t limit) {
        // Stretching 2 source pixels from 0 over 4 gives positions 0.25, 0.75, 1.25 and 1.75,
        // hence indices 0, 0, 1, 1.
        const double position = start + (static_cast<double>(offset) + 0.5) * size / length;
        // Clamping happens before the cast, since converting a double outside the int32_t range is
        // undefined. Positions beyond the source repeat its edge pixel.
        const double clamped =
            std::fmin(std::fmax(std::floor(position), 0.0), static_cast<double>(limit - 1));
        return static_cast<int32_t>(clamped);
    };
    // The column mapping is the same for every row, so it is worked out once.
    std::vector<int32_t> columns(static_cast<size_t>(span.width));
    // Offsets count from the unclipped edge: with dx = -3 the first visible column has offset 3,
    // so hidden columns are skipped, not squeezed in.
    for (int32_t i = 0; i < span.width; ++i)
        columns[i] = sourceIndex(int64_t{span.dx} + i - dx, dw, sx, sw, source->Width());
    const PixelCopy copy =
        ForRule(PlaneRule::ForCopy(destination, source),
                [](auto color, auto alpha) -> PixelCopy { return CopyPixel<color(), alpha()>; });
    for (int32_t row = 0; row < span.height; ++row) {
        const int32_t sourceRow = sourceIndex(int64_t{span.dy} + row - dy, dh, sy, sh, source->Height());
        // The line starts at column 0, not at sx, because the table already holds absolute source
        // columns.
        const uint8_t* sourceLine = source->PixelAddress(0, sourceRow);
        uint8_t* d = destination->PixelAddress(span.dx, span.dy + row);
        for (int32_t i = 0; i < span.width; ++i, d += 4)
            copy(d, sourceLine + int64_t{columns[i]} * 4);
    }
}
