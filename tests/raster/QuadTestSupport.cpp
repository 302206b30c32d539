// Helpers of the quad kernel tests.
#include "QuadTestSupport.h"

// Builds the inputs of the quad kernel tests and draws a scene with both a kernel and the
// reference model. DrawBoth fills a source and a destination with seeded patterns, gives the model
// copies of them, lets DrawMember work on the surfaces themselves and returns both pictures with
// the trace. The blend tables are built on first use and then shared by later draws.
const BlendTables& TestBlendTables() {
    static const std::unique_ptr<BlendTables> tables = [] {
        auto built = std::make_unique<BlendTables>();
        BuildBlendTables(*built);
        return built;
    }();
    return *tables;
}

std::vector<uint32_t> PatternPixels(int32_t width, int32_t height, uint32_t seed) {
    std::vector<uint32_t> pixels;
    // Unsigned arithmetic wraps, so a seed gives the same pixels on each run.
    uint32_t state = seed * 2654435761u + 12345u;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const uint32_t b = (x * 37 + y * 11 + (state >> 28)) & 255;
            const uint32_t g = (y * 53 + x * 5 + (state >> 24)) & 255;
            const uint32_t r = (state >> 8) & 255;
            // Alphas that reach both ends and values in between.
            const uint32_t a = (x + y) % 5 == 0 ? 0 : ((x + y) % 5 == 1 ? 255 : (state >> 16) & 255);
            pixels.push_back(b | g << 8 | r << 16 | a << 24);
        }
    return pixels;
}

void DrawMember(QuadKey key, const QuadScene& s, CheckedSurface& source, CheckedSurface& dest) {
    RasterizeSpriteQuad(key)(dest, s.clip, s.a, s.texA, s.b, s.texB, s.c, s.texC, s.d, s.blendRate, source,
                             s.addColor, s.multiplyColor, TestBlendTables());
}

ReferenceImage ImageOf(const CheckedSurface& surface) {
    ReferenceImage image;
    image.pixels = surface.Pixels();
    image.width = surface.PlaneWidth();
    image.height = surface.PlaneHeight();
    return image;
}

DrawnPair DrawBoth(QuadKey key, const QuadScene& scene, const SourceSpec& spec, int32_t destWidth,
                   int32_t destHeight) {
    CheckedSurface source(spec.width, spec.height, key & SourceAlpha, spec.guard, spec.padding);
    source.SetPixels(PatternPixels(spec.width, spec.height, 7));
    // The row padding gives PaddingIntact something to check after the draw.
    CheckedSurface dest(destWidth, destHeight, false, CheckedSurface::Guard::AfterPlane, 2);
    dest.SetPixels(PatternPixels(destWidth, destHeight, 99));

    // Both images must be copied before DrawMember runs, or the model would start from pixels
    // already drawn.
    ReferenceImage sourceImage = ImageOf(source);
    ReferenceImage referenceImage = ImageOf(dest);
    DrawnPair pair;
    pair.referenceDrew = ReferenceDraw(key, scene, sourceImage, referenceImage, &pair.trace);
    pair.reference = referenceImage.pixels;
    DrawMember(key, scene, source, dest);
    pair.member = dest.Pixels();
    pair.padding = dest.PaddingIntact();
    return pair;
}

QuadScene RectangleScene(float x0, float y0, float x1, float y1, float u1, float v1, ClipRect clip) {
    QuadScene scene;
    // With x1 > x0 and y1 > y0, this corner order gives both triangles the doubled area (x1 - x0)
    // × (y1 - y0), which is positive as ReferenceDraw requires.
    scene.a = {x0, y0, 0, 1};
    scene.b = {x1, y0, 0, 1};
    scene.c = {x0, y1, 0, 1};
    scene.d = {x1, y1, 0, 1};
    scene.texA = {0, 0};
    scene.texB = {u1, 0};
    scene.texC = {0, v1};
    scene.clip = clip;
    return scene;
}
