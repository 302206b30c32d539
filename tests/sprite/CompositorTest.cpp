// The software compositor on the real surface factory and graphics operations: a small
// scene composed into a target and compared with a plain per-pixel model of the drawing
// rules, the fill counters, the view offset, the alpha clipper and the quad kernels' keys.
#include "SoftwareCompositor.h"

#include "IGraph3.h"
#include "ISurfaceFactory.h"
#include "OutsideInterface.h"
#include "QuadKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// At 64 by 48 the target has 3072 pixels, the number that the clear alone puts into the opaque
// counter.
constexpr int32_t kTargetWidth = 64;
constexpr int32_t kTargetHeight = 48;

// The members stand in the byte order of a 32-bit pixel in memory. ModelPixel walks from &b with
// an index and At fills them from four consecutive bytes, so reordering them would swap channels
// without a compile error.
struct Pixel {
    uint8_t b, g, r, a;
    bool operator==(const Pixel&) const = default;
};

// Eight digits in memory order, blue first, plus the terminator fit well within the sixteen
// characters.
std::string Hex(Pixel p) {
    char text[16];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", p.b, p.g, p.r, p.a);
    return text;
}

// --- The model: every rule written out pixel by pixel ---

int32_t Low(int32_t word) {
    // Only the low byte of a colour word counts: 300 becomes 44, and both 0x1FF and -1 become 255.
    return word & 0xFF;
}

// The weight is divided by 256, not 255, so a factor of 255 need not reach t: from 0 towards 255
// it gives 65025 >> 8 = 254. A negative difference rounds down, so from 255 towards 0 the step is
// -255 and the result is 0.
int32_t Mix(int32_t d, int32_t t, int32_t f) {
    return d + (((t - d) * f) >> 8);
}

// The inverted product over 255 is rounded down, which rounds the screen result up. For d = t =
// 100 the product is 155 * 155 = 24025, 48051 / 510 gives 94, and the result is 161. Two zeros
// give 0, and a 255 on either side gives 255.
int32_t ScreenOf(int32_t d, int32_t t) {
    const int32_t product = (2 * (255 - d) * (255 - t) + 1) / 510;
    return 255 - product;
}

// One target pixel after one sprite pixel; `clip` is the clipper's alpha or -1 without one.
Pixel ModelPixel(const SpriteRecord& sprite, Pixel d, Pixel s, bool sourceAlpha, int32_t clip) {
    const uint8_t* sb = &s.b;
    // Colours that change nothing leave the pixel alone (a multiply byte of 255 would not).
    const bool transform = Low(sprite.addColor.r) || Low(sprite.addColor.g) || Low(sprite.addColor.b) ||
                           Low(sprite.addColor.a) || Low(sprite.mulColor.r) != 255 ||
                           Low(sprite.mulColor.g) != 255 || Low(sprite.mulColor.b) != 255;
    // Starts as the untouched source in B, G, R, A order; without a transform these are the final
    // values. Running the loop with multiply bytes of 255 would turn a source of 255 into 254.
    int32_t t[4] = {sb[0], sb[1], sb[2], sb[3]};
    for (int c = 0; c < 4 && transform; ++c) {
        // Listed blue first to match the index into the source bytes, although SpriteColor itself
        // is written red first.
        const int32_t mul[4] = {Low(sprite.mulColor.b), Low(sprite.mulColor.g), Low(sprite.mulColor.r),
                                Low(sprite.mulColor.a)};
        const int32_t add[4] = {Low(sprite.addColor.b), Low(sprite.addColor.g), Low(sprite.addColor.r),
                                Low(sprite.addColor.a)};
        // The add comes after the multiply and the sum stops at 255. With the red values of
        // BuildScene's sprite 3, multiply 200 and add 10, a source of 100 gives 78 + 10 = 88.
        // Alpha goes through the same formula, so a transform also changes the blend factor taken
        // from t[3] below.
        t[c] = std::min(255, ((sb[c] * mul[c]) >> 8) + add[c]);
    }
    // Collects the weights that apply to this pixel. A clipper counts even where its alpha is 255,
    // while a rate of 255 is left out entirely; that difference shows in the result, because a
    // factor of 255 still loses a little in the shift.
    std::vector<int32_t> factors;
    if (clip >= 0) factors.push_back(clip);
    if (sourceAlpha) factors.push_back(t[3]);
    if (sprite.rate != 255) factors.push_back(sprite.rate);
    // Minus one means no weight at all, which is not the same as 255: it selects the unmixed
    // formulas below.
    int32_t f = -1;
    if (factors.size() == 1) f = factors[0];
    if (factors.size() == 2) f = (factors[0] * factors[1]) >> 8;
    // The product is shifted once at the end, not after each step. With weights 7, 73 and 254 this
    // gives 129794 >> 16 = 1, where shifting after the first product would leave 1 * 254 >> 8 = 0.
    if (factors.size() == 3) f = (factors[0] * factors[1] * factors[2]) >> 16;

    // The plain copy is the one path that replaces the target's alpha byte; every other path works
    // on three colours and keeps it.
    if (sprite.drawMethod == 0 && f < 0) return Pixel{uint8_t(t[0]), uint8_t(t[1]), uint8_t(t[2]), uint8_t(t[3])};
    uint8_t* db = &d.b;
    for (int c = 0; c < 3; ++c) {
        int32_t result = db[c];
        switch (sprite.drawMethod) {
        // The factor is at least 0 here, since a copy without one has already returned.
        case 0: result = Mix(db[c], t[c], f); break;
        // The source is weighted before the sum, and the sum saturates at 255 instead of wrapping.
        case 1: result = std::min(255, db[c] + (f < 0 ? t[c] : (t[c] * f) >> 8)); break;
        case 2: {
            // Multiplying by a white source still darkens slightly: 255 * 200 >> 8 is 199. With a
            // factor the result is a mix between the old target and this product, so a factor of 0
            // leaves the target as it was.
            const int32_t p = (t[c] * db[c]) >> 8;
            result = f < 0 ? p : Mix(db[c], p, f);
            break;
        }
        case 3: {
            // The screen value is computed in full first and then mixed in, the same order as for
            // multiply; weighting the source before the screen would round differently.
            const int32_t q = ScreenOf(db[c], t[c]);
            result = f < 0 ? q : Mix(db[c], q, f);
            break;
        }
        }
        db[c] = static_cast<uint8_t>(result);
    }
    return d;
}

class CompositorTest : public ::testing::Test {
  protected:
    // The table needs both interfaces before Init. The target starts with random bytes, so an
    // alpha byte that the clear should keep, or a colour it fails to blacken, shows up in the
    // comparison.
    void SetUp() override {
        table.surfaceFactory = factory.get();
        table.graph = graph.get();
        ASSERT_TRUE(table.Init(kTargetWidth, kTargetHeight));
        target = factory->Create(kTargetWidth, kTargetHeight, 32);
        Fill(target, 0x5A5A5A5A);
    }
    void TearDown() override {
        // The target is still null if SetUp stopped at its assertion. The environment variable
        // belongs to the whole process, so it is removed here and cannot force the next test onto
        // the scalar members.
        if (target) target->Release();
        ::unsetenv("ORBISK_QUAD_SCALAR");
    }

    // Random bytes with a seed of their own.
    void Fill(ISurface* surface, uint32_t seed) {
        // The generator's sequence is fixed by the standard, so equal seeds and sizes give equal
        // bytes. The tests that compare two runs rely on this to start their targets alike. Rows
        // are addressed one by one, so no row pitch is assumed.
        std::mt19937 random(seed);
        for (int32_t y = 0; y < surface->Height(); ++y)
            for (int32_t x = 0; x < surface->Width() * 4; ++x)
                surface->PixelAddress(0, y)[x] = static_cast<uint8_t>(random());
    }
    // Creates or reuses the record of that number and gives it a new random surface. Fields not
    // set here keep their values when a number is reused, which is why tests with several cases
    // clear the scene first. The z equals the number, so DrawList draws in numeric order unless a
    // test changes it.
    SpriteRecord& Sprite(int32_t number, int32_t width, int32_t height, bool alpha, int32_t x, int32_t y) {
        ISurface* surface = alpha ? factory->Create(width, height, 32) : factory->CreatePixelOnly(width, height, 32);
        Fill(surface, static_cast<uint32_t>(number) * 7919);
        SpriteRecord& record = *table.FindOrCreateSprite(number);
        SetSpriteSurface(record, surface);
        // The record holds the surface from here on, so the reference returned by the factory is
        // given back.
        surface->Release();
        record.x = x;
        record.y = y;
        record.z = number;
        return record;
    }
    static Pixel At(ISurface* surface, int32_t x, int32_t y) {
        const uint8_t* p = surface->PixelAddress(x, y);
        return Pixel{p[0], p[1], p[2], p[3]};
    }
    // Every pixel of the target `drawn` equals `expected`'s; the first few differences are named.
    static void ExpectSamePixels(ISurface* drawn, ISurface* expected, const std::string& what) {
        // The count rises only for differing pixels, because it stands behind the comparison in
        // the condition. Three are reported by position and the final check gives the total.
        int mismatches = 0;
        for (int32_t y = 0; y < kTargetHeight; ++y)
            for (int32_t x = 0; x < kTargetWidth; ++x)
                if (!(At(drawn, x, y) == At(expected, x, y)) && ++mismatches < 4)
                    ADD_FAILURE() << what << "pixel " << x << "," << y;
        EXPECT_EQ(mismatches, 0) << what;
    }
    // Builds the list a caller would hand to the compositor: shown sprites with a positive rate,
    // back to front. Hidden sprites stay in the scene, where they can still serve as clippers.
    std::vector<const SpriteRecord*> DrawList() const {
        std::vector<const SpriteRecord*> list;
        for (const auto& [number, record] : table.scene.Entries())
            if (record->show && record->rate > 0) list.push_back(record);
        // A stable sort keeps sprites of equal z in the order in which the scene lists them.
        std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->z < b->z; });
        return list;
    }

    // Counts in pixels. The clear belongs to the opaque side, and a sprite's pixels go wholly to
    // one side or the other.
    struct Fills {
        int64_t opaque = 0, blended = 0;
    };
    // The model of a whole render: the clear, then each plain sprite's pixels where its
    // source, the target and its clipper's rectangle all hold it.
    std::vector<Pixel> Model(Fills& fills) {
        // This has to run before the render it predicts, because the clear keeps the alpha bytes
        // that the target holds at that moment.
        std::vector<Pixel> out(kTargetWidth * kTargetHeight);
        for (int32_t y = 0; y < kTargetHeight; ++y)
            for (int32_t x = 0; x < kTargetWidth; ++x)
                out[y * kTargetWidth + x] = Pixel{0, 0, 0, At(target, x, y).a};
        fills.opaque = int64_t{kTargetWidth} * kTargetHeight;
        for (const SpriteRecord* sprite : DrawList()) {
            // Transformed sprites are outside this model: their pixels are not predicted and they
            // add nothing to the counters.
            if (sprite->transformMode == 1 || !sprite->surface) continue;
            ISurface* s = sprite->surface;
            int32_t sx0 = 0, sy0 = 0, sw = s->Width(), sh = s->Height();
            const SpriteRect& area = sprite->surfaceArea;
            // One positive side is enough for the area to apply. {0, 0, 0, 0} therefore means the
            // whole surface, while {0, 0, 50, 0} is an area without rows and draws nothing.
            if (area.width > 0 || area.height > 0) {
                // A negative origin moves to 0 without shortening the area. {-10, 2, 13, 9} on the
                // 30 by 20 surface becomes 13 by 9 pixels from 0, 2. An origin beyond the surface
                // makes the extent negative, and then no pixel passes the test below.
                sx0 = std::max(area.x, 0);
                sy0 = std::max(area.y, 0);
                sw = std::min(area.width, s->Width() - sx0);
                sh = std::min(area.height, s->Height() - sy0);
            }
            // A number that names no sprite gives null and the sprite is drawn unclipped. A
            // clipper that exists but has no surface hides the sprite completely, and its pixels
            // are not counted.
            const SpriteRecord* clipper = table.scene.Find(sprite->alphaClipper);
            if (clipper && !clipper->surface) continue;
            // The clipper limits which pixels are counted but does not choose the counter: an
            // opaque sprite at full rate counts as opaque even when a clipper's alpha mixes it.
            int64_t covered = 0;
            for (int32_t y = 0; y < kTargetHeight; ++y)
                for (int32_t x = 0; x < kTargetWidth; ++x) {
                    const int32_t u = x - (sprite->x + table.viewOffsetX), v = y - (sprite->y + table.viewOffsetY);
                    if (u < 0 || v < 0 || u >= sw || v >= sh) continue;
                    int32_t clip = -1;
                    if (clipper) {
                        // The view offset is left out on purpose for the clipper: the sprite moves
                        // under a mask that keeps its place on the target.
                        const int32_t mu = x - clipper->x, mv = y - clipper->y;
                        if (mu < 0 || mv < 0 || mu >= clipper->surface->Width() || mv >= clipper->surface->Height())
                            continue;
                        clip = At(clipper->surface, mu, mv).a;
                    }
                    // Counted before the method is checked, so a sprite with an unknown method
                    // adds fill although it changes no pixel.
                    ++covered;
                    if (sprite->drawMethod < 0 || sprite->drawMethod > 3) continue;
                    // Refers into the picture built so far, so each sprite blends with what the
                    // earlier ones left there.
                    Pixel& d = out[y * kTargetWidth + x];
                    d = ModelPixel(*sprite, d, At(s, sx0 + u, sy0 + v), s->HasAlpha(), clip);
                }
            (s->HasAlpha() || sprite->rate != 255 ? fills.blended : fills.opaque) += covered;
        }
        return out;
    }
    void ExpectModel(SoftwareCompositor& compositor) {
        // The model is taken first, since it reads the target's alpha before the render changes
        // it. A second call on the same target works too: it starts from whatever alpha the first
        // render left.
        Fills expected;
        const std::vector<Pixel> model = Model(expected);
        // Starting at -1 shows that the compositor assigns the counters; adding to them would
        // leave both one short.
        int64_t opaque = -1, blended = -1;
        compositor.RenderSpriteList(DrawList(), target, {0, 0, kTargetWidth, kTargetHeight}, opaque, blended);
        int mismatches = 0;
        for (int32_t y = 0; y < kTargetHeight; ++y)
            for (int32_t x = 0; x < kTargetWidth; ++x)
                if (!(At(target, x, y) == model[y * kTargetWidth + x]) && ++mismatches < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << Hex(At(target, x, y)) << " model "
                                  << Hex(model[y * kTargetWidth + x]);
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(opaque, expected.opaque);
        EXPECT_EQ(blended, expected.blended);
    }
    // Every method and flag the plain path selects, some sprites cut by the target's edges.
    void BuildScene() {
        Sprite(1, kTargetWidth, kTargetHeight, false, 0, 0);                   // opaque background
        // Five columns fall off the left edge, so 16 by 17 = 272 pixels are drawn and the source
        // has to start at column 5.
        SpriteRecord& alpha = Sprite(2, 21, 17, true, -5, 3);                  // source alpha and rate
        alpha.rate = 200;
        // Cut at the right and bottom to 14 by 18 pixels.
        SpriteRecord& add = Sprite(3, 19, 30, false, 50, 30);                  // add, colour transform
        add.drawMethod = 1;
        add.mulColor = {200, 255, 128, 0};
        // The alpha add of 300 counts as 44, but this surface has no alpha plane, so the
        // transformed alpha never becomes a blend factor.
        add.addColor = {10, 0, 0, 300};
        SpriteRecord& multiply = Sprite(4, 30, 20, true, 8, 20);               // multiply, surface area
        multiply.drawMethod = 2;
        multiply.surfaceArea = {-10, 2, 13, 9};
        SpriteRecord& screen = Sprite(5, 40, 7, false, 20, -3);                // screen at a rate
        screen.drawMethod = 3;
        screen.rate = 128;
        // Hidden, so DrawList leaves it out, yet sprite 6 still finds it in the scene by number.
        SpriteRecord& clipper = Sprite(9, 20, 20, true, 30, 10);               // the mask, not shown
        clipper.show = false;
        // It covers 25..49 by 5..29 and the mask 30..49 by 10..29, which leaves 400 pixels, each
        // weighted by mask alpha, source alpha and rate.
        SpriteRecord& masked = Sprite(6, 25, 25, true, 25, 5);                 // all three factors
        masked.alphaClipper = 9;
        masked.rate = 99;
        // Its 36 pixels go into the opaque counter and leave the picture unchanged.
        SpriteRecord& unknown = Sprite(7, 6, 6, false, 1, 1);                  // draws nothing, counts
        unknown.drawMethod = 7;
        Sprite(8, 3, 5, false, 60, 40).alphaClipper = 77;                      // clipper that names nothing
    }

    // The outside objects are declared before the table, so the table, which was given pointers to
    // them, is destroyed first.
    COutsideObject<ISurfaceFactory> factory{"Glimmerine.so", IID_ISurfaceFactory};
    COutsideObject<IGraph3> graph{"Lindeth.so", IID_IGraph3};
    SpriteTable table;
    ISurface* target = nullptr;
};

TEST_F(CompositorTest, ASceneOfEveryMethodMatchesThePerPixelModel) {
    ::setenv("ORBISK_QUAD_SCALAR", "1", 1); // the single-pixel members: every byte as the model
    // Built after the variable is set, and the check that follows confirms that this instance
    // really uses the scalar members.
    SoftwareCompositor compositor(table, *graph.get());
    ASSERT_FALSE(compositor.Simd());
    BuildScene();
    ExpectModel(compositor);
    // The background moves as well, so the ten left columns and the four bottom rows lose its
    // cover and the clear's black can show there.
    table.viewOffsetX = 10; // plain sprites move, the clipper's rectangle stays
    table.viewOffsetY = -4;
    ExpectModel(compositor);
}

// A first sprite over the whole target may stand in for the clear only where it replaces
// every byte without reading the black.
TEST_F(CompositorTest, AFirstSpriteOverTheWholeTargetSeesTheClearWhereverItReadsIt) {
    ::setenv("ORBISK_QUAD_SCALAR", "1", 1);
    SoftwareCompositor compositor(table, *graph.get());
    // Each entry after the first takes away one condition for leaving out the clear: a rate or
    // source alpha mixes with the black, multiply reads it, and a sprite starting at column 1
    // leaves column 0 uncovered.
    const struct {
        const char* what;
        bool alpha;
        int32_t x, drawMethod, rate;
    } kCases[] = {
        {"opaque copy", false, 0, 0, 255},      {"at a rate", false, 0, 0, 200},
        {"with source alpha", true, 0, 0, 255}, {"multiplied", false, 0, 2, 255},
        {"one column short", false, 1, 0, 255},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // Dropping the sprites and refilling the target stops black left by the previous case from
        // hiding a clear that did not happen.
        table.scene.Clear();
        Fill(target, 0x5A5A5A5A);
        SpriteRecord& background = Sprite(1, kTargetWidth, kTargetHeight, c.alpha, c.x, 0);
        background.drawMethod = c.drawMethod;
        background.rate = c.rate;
        // A blended sprite on top depends on what the background left below it.
        Sprite(2, 9, 9, true, 5, 5);
        ExpectModel(compositor);
    }
    // Drawn from an opaque target itself, the copy copies the black.
    table.scene.Clear();
    // Source and target are the same surface here. If the clear were left out because an opaque
    // copy covers everything, the copy would move the old random bytes onto themselves and they
    // would survive.
    ISurface* opaqueTarget = factory->CreatePixelOnly(kTargetWidth, kTargetHeight, 32);
    Fill(opaqueTarget, 0x5A5A5A5A);
    SetSpriteSurface(*table.FindOrCreateSprite(1), opaqueTarget);
    int64_t opaque = 0, blended = 0;
    compositor.RenderSpriteList(DrawList(), opaqueTarget, {0, 0, kTargetWidth, kTargetHeight}, opaque,
                                blended);
    // Only the colours are tested: the expected alpha is read from the same pixel.
    for (int32_t y = 0; y < kTargetHeight; ++y)
        for (int32_t x = 0; x < kTargetWidth; ++x)
            ASSERT_EQ(At(opaqueTarget, x, y), (Pixel{0, 0, 0, At(opaqueTarget, x, y).a})) << x << "," << y;
    // The sprite gives up its hold on the surface before the test returns its own reference.
    table.scene.Clear();
    opaqueTarget->Release();
}

TEST_F(CompositorTest, TheGroupedMembersGiveTheSameColoursOutsideScreen) {
    SoftwareCompositor compositor(table, *graph.get());
    if (!compositor.Simd()) GTEST_SKIP() << "no SSE2";
    BuildScene();
    // Its rate of 128 stays, so it becomes a mixed copy that both kinds of member compute alike.
    table.FindSprite(5)->drawMethod = 0; // grouped Screen arithmetic differs by design
    Fills expected;
    const std::vector<Pixel> model = Model(expected);
    int64_t opaque = 0, blended = 0;
    compositor.RenderSpriteList(DrawList(), target, {0, 0, kTargetWidth, kTargetHeight}, opaque, blended);
    for (int32_t y = 0; y < kTargetHeight; ++y)
        for (int32_t x = 0; x < kTargetWidth; ++x) {
            const Pixel got = At(target, x, y), want = model[y * kTargetWidth + x];
            // Alpha bytes and counters are left out of this comparison.
            ASSERT_TRUE(got.b == want.b && got.g == want.g && got.r == want.r) << x << "," << y;
        }
}

TEST_F(CompositorTest, SkippedSpritesDrawNothingAndAnEmptyListStillClears) {
    ::setenv("ORBISK_QUAD_SCALAR", "1", 1);
    SoftwareCompositor compositor(table, *graph.get());
    struct Case {
        const char* what;
        // Both areas end up without pixels on the 10 by 10 surface: the first has height min(0,
        // 10) = 0, the second has width min(5, 10 - 30) = -20.
        SpriteRect area;
        int32_t clipper; // 0: none; 9: a sprite without surface
    };
    const Case cases[] = {
        {"an area of height 0", {0, 0, 50, 0}, 0},
        {"an area wholly outside the surface", {30, 0, 5, 5}, 0},
        {"a clipper without surface", {}, 9},
    };
    for (const Case& c : cases) {
        table.scene.Clear();
        SpriteRecord& sprite = Sprite(1, 10, 10, false, 0, 0);
        sprite.surfaceArea = c.area;
        if (c.clipper) {
            // Creating the record without giving it a surface is the whole point: the number
            // resolves, but there is no mask to read.
            table.FindOrCreateSprite(c.clipper);
            sprite.alphaClipper = c.clipper;
        }
        ExpectModel(compositor);
        // Checks the black directly as well, so an error shared by the model and the compositor
        // would still be noticed.
        for (int32_t x = 0; x < 10; ++x)
            EXPECT_EQ(At(target, x, 0), (Pixel{0, 0, 0, At(target, x, 0).a})) << c.what;
    }
    table.scene.Clear();
    // The leftover 7 must be replaced by 0, and the clear still counts its 3072 pixels without any
    // sprite.
    int64_t opaque = 0, blended = 7;
    compositor.RenderSpriteList({}, target, {0, 0, kTargetWidth, kTargetHeight}, opaque, blended);
    EXPECT_EQ(opaque, kTargetWidth * kTargetHeight);
    EXPECT_EQ(blended, 0);
}

// Two lists drawn together in bands far thinner than the sprites, beside the same lists
// drawn one after another into targets that started alike: the same bytes, the same counters.
TEST_F(CompositorTest, ListsDrawnTogetherGiveWhatTheyGiveOneAfterAnother) {
    constexpr int32_t kBandRows = 5;
    // The third argument is 4 * 64 * 5 = 1280 bytes, five target rows of four-byte pixels.
    SoftwareCompositor compositor(table, *graph.get(), 4 * kTargetWidth * kBandRows);
    BuildScene();
    // A filtered quad across many bands, one of whose pixels comes out otherwise when its box
    // is cut at a band's edge: its weights are stepped from the top of the box.
    SpriteRecord& quad = Sprite(10, 12, 12, false, 0, 0);
    quad.transformMode = 1;
    quad.filterType = 1;
    quad.vertices[0] = {46.8039246f, 43.6507187f, 0, 1};
    quad.vertices[1] = {46.1242256f, 7.61802626f, 0, 1};
    quad.vertices[2] = {51.3865089f, 26.416935f, 0, 1};
    quad.vertices[3] = {67.9479599f, 11.7048454f, 0, 1};
    // Three texture corners are enough: the quad members take four vertices but only three texture
    // coordinates, as the direct call in the last test shows.
    quad.texCoords[0] = {0, 0};
    quad.texCoords[1] = {12, 0};
    quad.texCoords[2] = {0, 12};
    SpriteRecord& fromTarget = Sprite(11, 1, 1, false, 0, 0); // given one of the targets below
    // The area starts at row 4 and lands at row 6, so target row y reads source row y - 2. When
    // the source is the other list's target, drawing the lists band by band could show this sprite
    // a picture that is half finished.
    fromTarget.surfaceArea = {3, 4, 40, 30};
    fromTarget.rate = 150;
    fromTarget.x = 9;
    fromTarget.y = 6;
    const SpriteRect whole{0, 0, kTargetWidth, kTargetHeight};
    struct Case {
        const char* what;
        std::vector<int32_t> first, second; // sprite numbers, back to front
        SpriteRect secondRect;
        int32_t drawnFrom; // the list whose target sprite 11 draws from; -1: none
        bool oneTarget;    // both lists draw into the first list's target
    };
    const Case cases[] = {
        {"every method; the second without a background is cleared", {1, 2, 3, 4, 5, 6, 7, 8}, {2, 3, 4, 5, 6, 7, 8},
         whole, -1, false},
        {"a transformed sprite and what follows it", {1, 2, 3}, {1, 2, 10, 6, 3}, whole, -1, false},
        {"a transformed sprite first", {10, 2}, {2}, whole, -1, false},
        {"an empty list, a rectangle of part of its target", {1, 6, 3}, {}, {0, 9, kTargetWidth, 23}, -1, false},
        {"the first list draws from the second target", {1, 11, 2}, {1, 4, 5}, whole, 1, false},
        {"the second list draws from the first target", {1, 2}, {11, 3}, whole, 0, false},
        {"both lists into one target, the first with a transformed sprite", {1, 10, 2}, {3, 6}, whole, -1, true},
    };
    // Keeps the given order and does not sort or filter, unlike DrawList. The numbers have to
    // exist in the table, since the pointers go on unchecked.
    auto listOf = [&](const std::vector<int32_t>& numbers) {
        std::vector<const SpriteRecord*> list;
        for (int32_t number : numbers)
            list.push_back(table.FindSprite(number));
        return list;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ISurface* targets[2][2]; // [one after another, together][list]
        for (auto& pair : targets)
            for (int l = 0; l < 2; ++l) {
                // The seed depends on the list alone, so both runs start from equal targets while
                // the two lists start from different ones.
                pair[l] = factory->Create(kTargetWidth, kTargetHeight, 32);
                Fill(pair[l], 31 + l);
            }
        SpriteListDraw lists[2][2];
        for (int run = 0; run < 2; ++run) {
            // Sprite 11 must read a target of the run being drawn; otherwise the combined run
            // would take its pixels from the finished picture of the first run.
            if (c.drawnFrom >= 0) SetSpriteSurface(fromTarget, targets[run][c.drawnFrom]);
            // These vectors live for one pass, and each pass renders its lists before it ends.
            // After the loop the code reads only the counters.
            const std::vector<const SpriteRecord*> sprites[2] = {listOf(c.first), listOf(c.second)};
            lists[run][0] = {sprites[0], targets[run][0], whole};
            // With one shared target the second list clears and draws over the first list's
            // result, so the order of the two shows in the bytes. The unused fourth and second
            // targets just keep their equal fill.
            lists[run][1] = {sprites[1], targets[run][c.oneTarget ? 0 : 1], c.secondRect};
            if (run == 1) {
                compositor.RenderSpriteLists(lists[1]);
                continue;
            }
            for (SpriteListDraw& list : lists[0])
                compositor.RenderSpriteList(list.sprites, list.target, list.targetRect, list.opaquePixels,
                                            list.blendedPixels);
        }
        for (int l = 0; l < 2; ++l) {
            EXPECT_EQ(lists[1][l].opaquePixels, lists[0][l].opaquePixels) << "list " << l;
            EXPECT_EQ(lists[1][l].blendedPixels, lists[0][l].blendedPixels) << "list " << l;
            ExpectSamePixels(targets[1][l], targets[0][l], "list " + std::to_string(l) + " ");
        }
        // The sprite lets go of the last target before the targets are released and the next case
        // makes new ones.
        SetSpriteSurface(fromTarget, nullptr);
        for (auto& pair : targets)
            for (ISurface* target : pair)
                target->Release();
    }
}

// Sprites starting and ending on every row of a band, the first and the last included, each
// band drawing only the sprites filed under it: every row of each is drawn, as one after another.
TEST_F(CompositorTest, SpritesOnEveryRowOfABandKeepAllTheirRowsWhenDrawnTogether) {
    constexpr int32_t kBandRows = 5;
    SoftwareCompositor compositor(table, *graph.get(), 4 * kTargetWidth * kBandRows);
    Sprite(1, kTargetWidth, kTargetHeight, false, 0, 0);
    int32_t number = 2;
    // Ten start rows for each height cover every position within two bands. A height of 5 at row
    // 15 fills one band exactly, and a height of 6 always crosses into another. That makes 30
    // sprites, and x stays below 58, so none is cut at the right.
    for (int32_t height : {1, kBandRows, kBandRows + 1})
        for (int32_t offset = 0; offset < 2 * kBandRows; ++offset, ++number)
            Sprite(number, 6, height, true, (number * 7) % (kTargetWidth - 6), 11 + offset).rate = 160;
    const std::vector<const SpriteRecord*> sprites = DrawList();
    const SpriteRect whole{0, 0, kTargetWidth, kTargetHeight};
    ISurface* apart = factory->Create(kTargetWidth, kTargetHeight, 32);
    ISurface* together[2] = {factory->Create(kTargetWidth, kTargetHeight, 32),
                             factory->Create(kTargetWidth, kTargetHeight, 32)};
    int64_t opaque = 0, blended = 0;
    compositor.RenderSpriteList(sprites, apart, whole, opaque, blended);
    // Both targets get the same list, so each must equal the one drawn alone. The sprites blend,
    // so a row drawn twice or left out would change the colours.
    SpriteListDraw lists[2] = {{sprites, together[0], whole}, {sprites, together[1], whole}};
    compositor.RenderSpriteLists(lists);
    for (ISurface* drawn : together)
        ExpectSamePixels(drawn, apart, "");
    for (ISurface* surface : {apart, together[0], together[1]})
        surface->Release();
}

// Lists whose rectangles start off the band edges and end in a short last band, drawn
// together under view offsets, beside one after another: the bands are counted from the
// highest rectangle, and sprites above, below, taller than or outside the rectangles, or
// cut by a clipper, are filed under the bands their clipped rows cross and no others.
TEST_F(CompositorTest, ListsOfUnalignedRectanglesUnderAViewOffsetDrawTogetherAsOneAfterAnother) {
    constexpr int32_t kBandRows = 5;
    SoftwareCompositor compositor(table, *graph.get(), 4 * kTargetWidth * kBandRows);
    BuildScene();
    // It runs from row -48 to row 95 and so crosses every band under each offset used below.
    Sprite(12, 7, 3 * kTargetHeight, true, 33, -kTargetHeight).rate = 170; // taller than the target
    // It starts at row 50, but the offset of -11 brings it to rows 39..47, so a sprite filed
    // without the offset would be missed in that case.
    Sprite(13, 9, 9, false, 20, kTargetHeight + 2);                         // below everything
    Sprite(14, 9, 4, true, 2, -8);                                          // above everything
    const std::vector<const SpriteRecord*> forward = DrawList();
    // The reversed order gives the second list a different picture, so mixing up the two lists'
    // sprites would be noticed.
    const std::vector<const SpriteRecord*> backward(forward.rbegin(), forward.rend());
    const struct {
        const char* what;
        int32_t viewX, viewY;
        // With tops at 3 and 7 the bands begin at row 3, and the first rectangle's 41 rows make
        // eight full bands and one of a single row. In the last case rows 11 to 28 belong to
        // neither rectangle.
        SpriteRect first, second;
    } kCases[] = {
        {"the first rectangle higher, no offset", 0, 0, {0, 3, kTargetWidth, 41}, {0, 7, kTargetWidth, 33}},
        {"the second rectangle higher and narrower", 0, 0, {0, 9, kTargetWidth, 30}, {4, 1, 50, 46}},
        {"a view offset down and left", -6, 7, {0, 3, kTargetWidth, 41}, {0, 7, kTargetWidth, 33}},
        {"a view offset up and right", 9, -11, {0, 0, kTargetWidth, kTargetHeight}, {0, 2, kTargetWidth, 43}},
        {"rectangles that share no row", 3, 2, {0, 0, kTargetWidth, 11}, {0, 29, kTargetWidth, 19}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // The offset lives in the table, not in the lists, so it applies to both runs of the case.
        table.viewOffsetX = c.viewX;
        table.viewOffsetY = c.viewY;
        ISurface* targets[2][2]; // [one after another, together][list]
        SpriteListDraw lists[2][2];
        for (int run = 0; run < 2; ++run) {
            for (int l = 0; l < 2; ++l) {
                targets[run][l] = factory->Create(kTargetWidth, kTargetHeight, 32);
                Fill(targets[run][l], 51 + l);
            }
            lists[run][0] = {forward, targets[run][0], c.first};
            lists[run][1] = {backward, targets[run][1], c.second};
        }
        for (SpriteListDraw& list : lists[0])
            compositor.RenderSpriteList(list.sprites, list.target, list.targetRect, list.opaquePixels,
                                        list.blendedPixels);
        compositor.RenderSpriteLists(lists[1]);
        for (int l = 0; l < 2; ++l) {
            EXPECT_EQ(lists[1][l].opaquePixels, lists[0][l].opaquePixels) << "list " << l;
            EXPECT_EQ(lists[1][l].blendedPixels, lists[0][l].blendedPixels) << "list " << l;
            ExpectSamePixels(targets[1][l], targets[0][l], "list " + std::to_string(l) + " ");
        }
        for (auto& pair : targets)
            for (ISurface* surface : pair)
                surface->Release();
    }
}

TEST(ClipToRect, CutsTheLeftAndTopIntoTheSourceAndFailsWhenNothingIsLeft) {
    struct Case {
        int32_t dstX, dstY, width, height;
        bool drawn;
        int32_t outDstX, outDstY, outSrcX, outSrcY, outWidth, outHeight;
    };
    // Covers columns 10..39 and rows 20..59. The first case loses 10 columns and 20 rows, which
    // become the source position 10, 20 and leave 10 by 10. The second is cut at the far edges,
    // where only the size shrinks.
    const SpriteRect clip{10, 20, 30, 40};
    const Case cases[] = {
        {0, 0, 20, 30, true, 10, 20, 10, 20, 10, 10},
        {35, 55, 20, 20, true, 35, 55, 0, 0, 5, 5},
        {0, 25, 10, 5, false, 0, 25, 0, 0, 10, 5},      // ends on the clip's left edge
        {40, 25, 5, 5, false, 40, 25, 0, 0, 5, 5},      // starts on its right edge
        {12, 25, 0, 5, false, 12, 25, 0, 0, 0, 5},
        {INT32_MIN, 25, INT32_MAX, 5, false, INT32_MIN, 25, 0, 0, INT32_MAX, 5}, // no wrap-around
        {INT32_MAX - 1, 25, INT32_MAX, 5, false, INT32_MAX - 1, 25, 0, 0, INT32_MAX, 5},
    };
    for (const Case& c : cases) {
        // Six fresh variables for each case, because the function changes its arguments in place.
        // Where it returns false the expected values equal the input, so a failed clip must leave
        // them untouched.
        int32_t dstX = c.dstX, dstY = c.dstY, srcX = 0, srcY = 0, width = c.width, height = c.height;
        EXPECT_EQ(ClipToRect(dstX, dstY, clip, srcX, srcY, width, height), c.drawn) << c.dstX;
        EXPECT_EQ(dstX, c.outDstX);
        EXPECT_EQ(dstY, c.outDstY);
        EXPECT_EQ(srcX, c.outSrcX);
        EXPECT_EQ(srcY, c.outSrcY);
        EXPECT_EQ(width, c.outWidth) << c.dstX;
        EXPECT_EQ(height, c.outHeight);
    }
}

TEST(QuadKeySelection, EachBitFollowsItsOwnAttribute) {
    // Corners go top left, top right, bottom left, bottom right, with depth 0 and w 1, so the
    // shape by itself sets no key bit.
    auto square = [](SpriteRecord& s, float x0, float y0, float x1, float y1) {
        s.vertices[0] = {x0, y0, 0, 1};
        s.vertices[1] = {x1, y0, 0, 1};
        s.vertices[2] = {x0, y1, 0, 1};
        s.vertices[3] = {x1, y1, 0, 1};
    };
    struct Case {
        const char* what;
        // A plain function pointer, so the changes are lambdas without captures.
        void (*change)(SpriteRecord&);
        bool alpha, simd;
        QuadKey key;
    };
    // Corners are compared by whole pixel: 10.5 and 10.9 both count as 10, while 11 makes the quad
    // general. Depth counts from 0.0001 upwards. NaN goes two ways, making a corner general but
    // leaving the depth flat. Multiply bytes are reduced first, so 0x1FF and -1 are both 255 and
    // request no transform.
    const Case cases[] = {
        {"plain", [](SpriteRecord&) {}, false, false, 0},
        {"bilinear", [](SpriteRecord& s) { s.filterType = 1; }, false, false, QuadKeyBit::Bilinear},
        {"sse without any size condition", [](SpriteRecord&) {}, false, true, QuadKeyBit::UseSse},
        {"fractions only", [](SpriteRecord& s) { s.vertices[3].x = 10.9f; s.vertices[2].y = 20.5f; }, false, false, 0},
        {"a corner off by one", [](SpriteRecord& s) { s.vertices[3].x = 11; }, false, false, QuadKeyBit::GeneralQuad},
        {"NaN corner", [](SpriteRecord& s) { s.vertices[1].y = NAN; }, false, false, QuadKeyBit::GeneralQuad},
        {"depth 0.00005", [](SpriteRecord& s) { s.vertices[3].z = 0.00005f; }, false, false, 0},
        {"depth 0.0001", [](SpriteRecord& s) { s.vertices[2].z = 0.0001f; }, false, false, QuadKeyBit::Perspective},
        {"NaN depth", [](SpriteRecord& s) { s.vertices[1].z = NAN; }, false, false, 0},
        {"w does not count", [](SpriteRecord& s) { s.vertices[1].w = 5; }, false, false, 0},
        {"rate 254", [](SpriteRecord& s) { s.rate = 254; }, false, false, QuadKeyBit::BlendRate},
        {"alpha", [](SpriteRecord&) {}, true, false, QuadKeyBit::SourceAlpha},
        {"add colour's a", [](SpriteRecord& s) { s.addColor.a = 1; }, false, false, QuadKeyBit::ColorTransform},
        {"multiply low bytes 255", [](SpriteRecord& s) { s.mulColor = {0x1FF, -1, 255, 0}; }, false, false, 0},
    };
    for (const Case& c : cases) {
        SpriteRecord sprite(1, nullptr, nullptr);
        // Set explicitly so that the filter bit can come only from the case that asks for it.
        sprite.filterType = 0;
        square(sprite, 10, 20, 10.5f, 20.25f);
        // Applied after the square, so a case can move a single corner of it.
        c.change(sprite);
        EXPECT_EQ(MakeQuadKey(sprite, c.alpha, c.simd), c.key) << c.what;
    }
}

TEST_F(CompositorTest, ATransformedSpriteGoesToTheMemberOfItsKeyWithoutTheViewOffset) {
    ::setenv("ORBISK_QUAD_SCALAR", "1", 1);
    SoftwareCompositor compositor(table, *graph.get());
    SpriteRecord& sprite = Sprite(1, 8, 6, false, 0, 0);
    sprite.transformMode = 1;
    sprite.filterType = 0;
    sprite.rate = 128;
    // The quad is 8 by 6 pixels, the size of its surface, and lies at 5..12 by 7..12.
    const float x0 = 5, y0 = 7, x1 = 13, y1 = 13;
    sprite.vertices[0] = {x0, y0, 0, 1};
    sprite.vertices[1] = {x1, y0, 0, 1};
    sprite.vertices[2] = {x0, y1, 0, 1};
    sprite.vertices[3] = {x1, y1, 0, 1};
    sprite.texCoords[0] = {0, 0};
    sprite.texCoords[1] = {8, 0};
    sprite.texCoords[2] = {0, 6};
    table.viewOffsetX = 10;

    // The same member drawn directly into a second target that went through the same clear.
    ISurface* expected = factory->Create(kTargetWidth, kTargetHeight, 32);
    // Copied before the render so that both targets hold the same alpha bytes; the black fill then
    // stands in for the compositor's clear.
    graph->Copy(expected, 0, 0, target, 0, 0, kTargetWidth, kTargetHeight);
    graph->FillColor(expected, 0, 0, kTargetWidth, kTargetHeight, 0, 0, 0);
    const QuadKey key = MakeQuadKey(sprite, false, false);
    ASSERT_EQ(key, QuadKeyBit::BlendRate);
    // The lookup returns a function for the key, called here with the same corners, colours and
    // tables that the sprite has. The view offset of 10 is not passed anywhere, so equality with
    // the compositor's output shows that it is ignored.
    RasterizeSpriteQuad(key)(*expected, {0, 0, kTargetWidth, kTargetHeight}, sprite.vertices[0], sprite.texCoords[0],
                             sprite.vertices[1], sprite.texCoords[1], sprite.vertices[2], sprite.texCoords[2],
                             sprite.vertices[3], 128, *sprite.surface, sprite.addColor, sprite.mulColor,
                             compositor.Tables());

    int64_t opaque = 0, blended = 0;
    compositor.RenderSpriteList(DrawList(), target, {0, 0, kTargetWidth, kTargetHeight}, opaque, blended);
    EXPECT_EQ(opaque, kTargetWidth * kTargetHeight) << "transformed sprites count no fill";
    EXPECT_EQ(blended, 0);
    int drawn = 0;
    for (int32_t y = 0; y < kTargetHeight; ++y)
        for (int32_t x = 0; x < kTargetWidth; ++x) {
            ASSERT_EQ(At(target, x, y), At(expected, x, y)) << x << "," << y;
            // Counts pixels with some blue, to rule out two equal but empty pictures. The quad has
            // about 48 pixels, and random bytes at half weight leave most of them nonzero.
            drawn += At(target, x, y).b != 0;
        }
    EXPECT_GT(drawn, 20) << "the quad lands at its own corners, not moved by the offset";
    // Column 19 lies inside the quad if the offset moved it to 15..22, and outside the place where
    // it belongs.
    EXPECT_EQ(At(target, 5 + 10 + 4, 9).b, 0);
    expected->Release();
}

} // namespace
