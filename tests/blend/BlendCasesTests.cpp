// The numeric cases of the two-dimensional kernels, one table run through the kernel table:
// each case over every factor combination it names, with and without a colour transform,
// by the member without UseSse2 and by its twin with pixels processed singly and in groups.
#include "BlendCall.h"
#include "BlitSprite2D.h"
#include "TestSurface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Pixel {
    int b, g, r, a;
    bool operator==(const Pixel&) const = default;
};

std::string Describe(const Pixel& p) {
    char text[40];
    std::snprintf(text, sizeof text, "(B %d, G %d, R %d, A %d)", p.b, p.g, p.r, p.a);
    return text;
}

struct Colors {
    SpriteColor add;
    SpriteColor mul;
};

struct NumericCase {
    const char* what;
    DrawMethod method;
    // Combinations of AlphaClip, BlendRate and SourceAlpha (plus ColorTransform for a case
    // with colours of its own) that the case holds for.
    std::vector<uint32_t> flags;
    Pixel source;
    Pixel target;
    int clipAlpha;
    int32_t rate;
    // Without colours the case runs also through ColorTransform, with colours that leave
    // its source pixel as it is.
    std::optional<Colors> colors;
    Pixel single;  // processed singly
    Pixel grouped; // processed in a group of four
};

constexpr uint32_t kClip = Blit2DFlag::AlphaClip;
constexpr uint32_t kRate = Blit2DFlag::BlendRate;
constexpr uint32_t kAlpha = Blit2DFlag::SourceAlpha;
constexpr uint32_t kTransform = Blit2DFlag::ColorTransform;
const std::vector<uint32_t> kEveryFactor = {kClip,          kRate,          kClip | kRate,         kAlpha,
                                            kClip | kAlpha, kRate | kAlpha, kClip | kRate | kAlpha};

// One case a row: what, method, flags, source, target, clipper alpha, rate, colours, single, grouped.
// clang-format off
const NumericCase kCases[] = {
    {"rate 1 over a black source rounds toward minus infinity", DrawMethod::Normal, {kRate},
     {0, 0, 0, 0}, {1, 101, 100, 77}, 0, 1, {}, {0, 100, 99, 77}, {0, 100, 99, 76}},
    {"rate 128 over a black source", DrawMethod::Normal, {kRate},
     {0, 0, 0, 0}, {1, 101, 100, 77}, 0, 128, {}, {0, 50, 50, 77}, {0, 50, 50, 38}},
    {"source alpha 255 does not reproduce a white source", DrawMethod::Normal, {kAlpha},
     {255, 255, 255, 255}, {0, 0, 0, 0}, 0, 255, {}, {254, 254, 254, 0}, {254, 254, 254, 254}},
    {"rate 254 over a white source", DrawMethod::Normal, {kRate},
     {255, 255, 255, 255}, {0, 0, 0, 0}, 0, 254, {}, {253, 253, 253, 0}, {253, 253, 253, 253}},
    {"clipper alpha 255, source alpha 255 and rate 254", DrawMethod::Normal, {kClip | kRate | kAlpha},
     {255, 255, 255, 255}, {0, 0, 0, 0}, 255, 254, {}, {251, 251, 251, 0}, {251, 251, 251, 251}},
    // (255 x 216 x 200) >> 16 = 168, where two truncating steps would give 167.
    {"three factors are truncated once", DrawMethod::Normal, {kClip | kRate | kAlpha},
     {255, 255, 255, 216}, {0, 0, 0, 0}, 255, 200, {}, {167, 167, 167, 0}, {167, 167, 167, 141}},
    {"white times white", DrawMethod::Multiply, {0},
     {255, 255, 255, 255}, {255, 255, 255, 90}, 0, 255, {}, {254, 254, 254, 90}, {254, 254, 254, 89}},
    {"adds saturate", DrawMethod::Add, {0},
     {100, 10, 100, 50}, {200, 10, 200, 60}, 0, 255, {}, {255, 20, 255, 60}, {255, 20, 255, 110}},
    {"a black source screens nothing", DrawMethod::Screen, {0},
     {0, 0, 0, 0}, {30, 140, 250, 80}, 0, 255, {}, {30, 140, 250, 80}, {31, 141, 251, 81}},
    {"a blended black source screens nothing", DrawMethod::Screen, kEveryFactor,
     {0, 0, 0, 0}, {30, 140, 250, 80}, 200, 100, {}, {30, 140, 250, 80}, {30, 140, 250, 80}},
    {"a white source screens to white", DrawMethod::Screen, {0},
     {255, 255, 255, 255}, {30, 140, 250, 80}, 0, 255, {}, {255, 255, 255, 80}, {255, 255, 255, 255}},
    {"a blended screen of a white target stays white singly, 254 in groups", DrawMethod::Screen, kEveryFactor,
     {10, 20, 30, 40}, {255, 255, 255, 255}, 200, 100, {}, {255, 255, 255, 255}, {254, 254, 254, 254}},
    {"a half multiply colour halves the source, alpha 255 becomes 254", DrawMethod::Normal, {kTransform},
     {200, 200, 200, 255}, {9, 9, 9, 9}, 0, 255, Colors{{0, 0, 0, 0}, {128, 128, 128, 255}},
     {100, 100, 100, 254}, {100, 100, 100, 254}},
    {"an add colour lifts black red, a white multiply colour takes 255 to 254", DrawMethod::Normal, {kTransform},
     {255, 0, 0, 255}, {9, 9, 9, 9}, 0, 255, Colors{{10, 0, 0, 0}, {255, 255, 255, 255}},
     {254, 0, 10, 254}, {254, 0, 10, 254}},
    {"the add colour's sum is clamped at 255", DrawMethod::Normal, {kTransform},
     {255, 255, 255, 255}, {9, 9, 9, 9}, 0, 255, Colors{{10, 0, 0, 0}, {255, 255, 255, 255}},
     {254, 254, 255, 254}, {254, 254, 255, 254}},
};
// clang-format on

// Multiply 255 with add 1 keeps every byte from 1 up, multiply and add 0 keep a 0.
SpriteColor Keeping(const Pixel& source, bool add) {
    auto byte = [add](int value) { return value == 0 ? 0 : add ? 1 : 255; };
    return {byte(source.r), byte(source.g), byte(source.b), byte(source.a)};
}

constexpr int kRowWidth = 6;

void Put(uint8_t* bytes, const Pixel& p) {
    bytes[0] = static_cast<uint8_t>(p.b);
    bytes[1] = static_cast<uint8_t>(p.g);
    bytes[2] = static_cast<uint8_t>(p.r);
    bytes[3] = static_cast<uint8_t>(p.a);
}

// Runs one member over a row of six equal pixels whose first target pixel lies `phase`
// bytes past a 16-byte boundary, and checks each pixel against the case.
void CheckRow(const NumericCase& c, uint32_t flags, const Colors& colors, int32_t phase) {
    TestSurface target(kRowWidth, 1, 4 * kRowWidth + 8, phase);
    TestSurface source(kRowWidth, 1, 4 * kRowWidth, 4);
    TestSurface mask(kRowWidth, 1, 4 * kRowWidth, 12);
    for (int x = 0; x < kRowWidth; ++x) {
        Put(target.Pixel(x, 0), c.target);
        Put(source.Pixel(x, 0), c.source);
        Put(mask.Pixel(x, 0), {0x5A, 0x5A, 0x5A, c.clipAlpha});
    }
    BlendCall call;
    call.method = c.method;
    call.flags = flags;
    call.width = kRowWidth;
    call.height = 1;
    call.rate = c.rate;
    call.addColor = colors.add;
    call.mulColor = colors.mul;
    RunMember(kBlitSprite2D, call, target, source, &mask, SharedBlendTables());

    const bool useSse2 = flags & Blit2DFlag::UseSse2;
    const int groupStart = phase == 0 ? 0 : 2;
    for (int x = 0; x < kRowWidth; ++x) {
        const bool grouped = useSse2 && (phase == 0 || phase == 8) && x >= groupStart && x < groupStart + 4;
        const uint8_t* got = target.Pixel(x, 0);
        const Pixel actual{got[0], got[1], got[2], got[3]};
        const Pixel& expected = grouped ? c.grouped : c.single;
        EXPECT_EQ(Describe(actual), Describe(expected))
            << c.what << ": " << MemberName(c.method, flags) << ", row " << phase << " bytes past 16, pixel "
            << x << (grouped ? " (grouped)" : " (single)");
    }
}

TEST(BlendKernelCases, HoldForEveryMemberTheyName) {
    for (const NumericCase& c : kCases) {
        for (uint32_t flags : c.flags) {
            std::vector<std::pair<uint32_t, Colors>> variants;
            if (c.colors) {
                variants.push_back({flags, *c.colors});
            } else {
                const Colors none{{0, 0, 0, 0}, {255, 255, 255, 255}};
                variants.push_back({flags, none});
                variants.push_back({flags | kTransform, {Keeping(c.source, true), Keeping(c.source, false)}});
            }
            for (const auto& [variant, colors] : variants) {
                CheckRow(c, variant, colors, 0);
                for (int32_t phase : {0, 4, 8, 12})
                    CheckRow(c, variant | Blit2DFlag::UseSse2, colors, phase);
            }
        }
    }
}

} // namespace
