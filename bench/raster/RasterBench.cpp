// raster_bench: for each quad kernel, megapixels per second of the pixels its box covers
// on a full-screen scale, a 30 degree rotation, a perspective trapezoid and 1000 small
// turned quads into 1280x720; beside memcpy of the same bytes and pixman compositing the
// same box through the same mapping (nearest or bilinear, SRC for opaque sources, OVER
// for sources with alpha, OVER through a solid mask of the rate for the members at a blend
// rate). One steady clock, best of several runs, one process; each member takes turns with
// its twin, their pixman peer and memcpy.
#include "BestTime.h"
#include "QuadKernels.h"

#include <pixman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kScreenWidth = 1280, kScreenHeight = 720;
constexpr RunLength kRunLength{5, 0.015};

// A plain 32-bit surface on a heap buffer.
class BenchSurface final : public ISurface {
  public:
    BenchSurface(int32_t width, int32_t height, bool alpha)
        : width_(width), height_(height), alpha_(alpha), pixels_(static_cast<size_t>(width) * height) {
        uint32_t state = 12345;
        for (uint32_t& pixel : pixels_) {
            state = state * 1664525u + 1013904223u;
            pixel = alpha ? state : (state | 0xFF000000u);
        }
    }
    uint32_t* Data() { return pixels_.data(); }
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    uint8_t* PixelAddress(int32_t x, int32_t y) override {
        return reinterpret_cast<uint8_t*>(pixels_.data()) + (static_cast<ptrdiff_t>(y) * width_ + x) * 4;
    }
    uint8_t* AlphaAddress(int32_t, int32_t) override { return nullptr; }
    int32_t Width() override { return width_; }
    int32_t Height() override { return height_; }
    int32_t BitsPerPixel() override { return 32; }
    int32_t Pitch() override { return width_ * 4; }
    int32_t AlphaPitch() override { return 0; }
    bool HasPixel() override { return true; }
    bool HasAlpha() override { return alpha_; }

  private:
    int32_t width_, height_;
    bool alpha_;
    std::vector<uint32_t> pixels_;
};

struct Quad {
    SpriteVertex a, b, c, d;
    TexCoord texA, texB, texC;
};

struct Scene {
    const char* name;
    int32_t sourceWidth, sourceHeight;
    std::vector<Quad> quads;
};

int64_t BoxPixels(const Quad& q) {
    const float xs[] = {q.a.x, q.b.x, q.c.x, q.d.x}, ys[] = {q.a.y, q.b.y, q.c.y, q.d.y};
    const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(*std::min_element(xs, xs + 4)));
    const int64_t right =
        std::min<int64_t>(kScreenWidth, static_cast<int64_t>(*std::max_element(xs, xs + 4) + 1));
    const int64_t top = std::max<int64_t>(0, static_cast<int64_t>(*std::min_element(ys, ys + 4)));
    const int64_t bottom =
        std::min<int64_t>(kScreenHeight, static_cast<int64_t>(*std::max_element(ys, ys + 4) + 1));
    return std::max<int64_t>(0, right - left) * std::max<int64_t>(0, bottom - top);
}

Quad Turned(float centreX, float centreY, float width, float height, float degrees, float u1, float v1) {
    const float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
    auto corner = [&](float dx, float dy) {
        return SpriteVertex{centreX + dx * c - dy * s, centreY + dx * s + dy * c, 0, 1};
    };
    return {corner(-width / 2, -height / 2),
            corner(width / 2, -height / 2),
            corner(-width / 2, height / 2),
            corner(width / 2, height / 2),
            {0, 0},
            {u1, 0},
            {0, v1}};
}

std::vector<Scene> Scenes() {
    std::vector<Scene> scenes;
    // clang-format off
    scenes.push_back({"scale", 640, 360, {{{0, 0, 0, 1}, {1280, 0, 0, 1}, {0, 720, 0, 1}, {1280, 720, 0, 1}, {0, 0}, {640, 0}, {0, 360}}}});
    scenes.push_back({"rotate30", 512, 512, {Turned(640, 360, 520, 520, 30, 512, 512)}});
    scenes.push_back({"perspective", 512, 512,
                      {{{340, 20, 0, 2}, {940, 20, 1, 2}, {40, 700, 0, 1}, {1240, 700, 0, 1}, {0, 0}, {512, 0}, {0, 512}}}});
    // clang-format on
    Scene small{"1000small", 32, 32, {}};
    for (int i = 0; i < 1000; ++i)
        small.quads.push_back(
            Turned(20 + (i * 37) % 1240, 20 + (i * 53) % 680, 24, 24, float(i % 90), 32, 32));
    scenes.push_back(small);
    return scenes;
}

// The mapping from destination to source that the first triangle defines, as the 3 × 3
// matrix of homogeneous source coordinates (u·s, v·s, s) for perspective quads.
pixman_transform_t PixmanTransform(const Quad& q, bool perspective) {
    const double xA = q.a.x, yA = q.a.y, xB = q.b.x, yB = q.b.y, xC = q.c.x, yC = q.c.y;
    const double area = (xB - xA) * (yC - yA) - (yB - yA) * (xC - xA);
    const double weights[3][3] = {{(yB - yC) / area, (xC - xB) / area, (xB * yC - xC * yB) / area},
                                  {(yC - yA) / area, (xA - xC) / area, (xC * yA - xA * yC) / area},
                                  {(yA - yB) / area, (xB - xA) / area, (xA * yB - xB * yA) / area}};
    const double w[3] = {perspective ? q.a.w : 1.0, perspective ? q.b.w : 1.0, perspective ? q.c.w : 1.0};
    const double values[3][3] = {{q.texA.u / w[0], q.texB.u / w[1], q.texC.u / w[2]},
                                 {q.texA.v / w[0], q.texB.v / w[1], q.texC.v / w[2]},
                                 {1 / w[0], 1 / w[1], 1 / w[2]}};
    pixman_f_transform_t matrix;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            matrix.m[row][column] = 0;
            for (int k = 0; k < 3; ++k)
                matrix.m[row][column] += values[row][k] * weights[k][column];
        }
    pixman_transform_t transform;
    pixman_transform_from_pixman_f_transform(&transform, &matrix);
    return transform;
}

// The blend rate every member draws at (those without the rate bit ignore it).
constexpr int32_t kBlendRate = 160;

// pixman compositing a scene's quads from one source through the same mappings, the peer of
// the members that draw it; a member at a blend rate draws what pixman draws OVER through a
// solid mask of that rate.
class PixmanScene {
  public:
    PixmanScene(const Scene& scene, BenchSurface& source, pixman_image_t* dest, bool alpha, bool bilinear,
                pixman_image_t* rateMask)
        : scene_(&scene), dest_(dest), rateMask_(rateMask),
          op_(alpha || rateMask ? PIXMAN_OP_OVER : PIXMAN_OP_SRC),
          image_(pixman_image_create_bits(alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, scene.sourceWidth,
                                          scene.sourceHeight, source.Data(), scene.sourceWidth * 4),
                 &pixman_image_unref) {
        pixman_image_set_filter(image_.get(), bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                                nullptr, 0);
        pixman_image_set_repeat(image_.get(), PIXMAN_REPEAT_NONE);
        for (const Quad& q : scene.quads)
            transforms_.push_back(PixmanTransform(q, std::strcmp(scene.name, "perspective") == 0));
    }

    void Draw() const {
        for (size_t i = 0; i < scene_->quads.size(); ++i) {
            const Quad& q = scene_->quads[i];
            const float xs[] = {q.a.x, q.b.x, q.c.x, q.d.x}, ys[] = {q.a.y, q.b.y, q.c.y, q.d.y};
            const int left = std::max(0, int(*std::min_element(xs, xs + 4)));
            const int top = std::max(0, int(*std::min_element(ys, ys + 4)));
            const int right = std::min(kScreenWidth, int(*std::max_element(xs, xs + 4) + 1));
            const int bottom = std::min(kScreenHeight, int(*std::max_element(ys, ys + 4) + 1));
            pixman_image_set_transform(image_.get(), &transforms_[i]);
            pixman_image_composite32(op_, image_.get(), rateMask_, dest_, left, top, 0, 0, left, top,
                                     right - left, bottom - top);
        }
    }

  private:
    const Scene* scene_;
    pixman_image_t* dest_;
    pixman_image_t* rateMask_;
    pixman_op_t op_;
    std::unique_ptr<pixman_image_t, decltype(&pixman_image_unref)> image_;
    std::vector<pixman_transform_t> transforms_;
};

// Where a peer sits among a scene's eight: at a rate or not, from an alpha source or not, filtering or not.
size_t PeerIndex(bool rated, bool alpha, bool bilinear) {
    return size_t(rated) * 4 + size_t(alpha) * 2 + bilinear;
}

} // namespace

int main(int argc, char** argv) {
    // A first argument names the one scene to run; a second limits the run to the members
    // whose names contain it, and their twins.
    std::vector<Scene> scenes = Scenes();
    if (argc > 1)
        std::erase_if(scenes, [&](const Scene& scene) { return std::strcmp(scene.name, argv[1]) != 0; });
    const char* only = argc > 2 ? argv[2] : "";
    auto chosen = [&](QuadKey key) {
        return std::strstr(QuadKernelName(key), only) || std::strstr(QuadKernelName(key ^ UseSse), only);
    };
    BenchSurface dest(kScreenWidth, kScreenHeight, false);
    pixman_image_t* pixmanDest =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenWidth, kScreenHeight, dest.Data(), kScreenWidth * 4);
    const pixman_color_t rateColor{0, 0, 0, uint16_t(kBlendRate * 257)};
    pixman_image_t* rateMask = pixman_image_create_solid_fill(&rateColor);
    const ClipRect clip = {0, 0, kScreenWidth, kScreenHeight};
    const SpriteColor add = {10, 20, 30, 0}, multiply = {200, 220, 240, 255};
    static BlendTables tables;
    for (int i = 0; i < 512; ++i)
        tables.SaturateTable[i] = static_cast<uint8_t>(std::min(i, 255));

    std::printf("raster_bench: Mpix/s of each member's box pixels; ratios to memcpy of the same bytes and to "
                "pixman\n");
    std::printf("(nearest or bilinear as the member filters; SRC for opaque, OVER for alpha sources, OVER "
                "through a\nsolid mask of the rate for the members at a blend rate); sse/scalar is\n");
    std::printf("the SSE member's speed over its scalar twin's.\n\n");
    for (const Scene& scene : scenes) {
        int64_t pixels = 0;
        for (const Quad& q : scene.quads)
            pixels += BoxPixels(q);
        const double megapixels = pixels / 1e6;
        std::vector<uint32_t> from(pixels), to(pixels);
        auto copy = [&] { std::memcpy(to.data(), from.data(), pixels * 4); };
        BenchSurface opaqueSource(scene.sourceWidth, scene.sourceHeight, false);
        BenchSurface alphaSource(scene.sourceWidth, scene.sourceHeight, true);
        std::vector<PixmanScene> peers;
        for (int rated = 0; rated < 2; ++rated)
            for (int alpha = 0; alpha < 2; ++alpha)
                for (int bilinear = 0; bilinear < 2; ++bilinear)
                    peers.emplace_back(scene, alpha ? alphaSource : opaqueSource, pixmanDest, alpha, bilinear,
                                       rated ? rateMask : nullptr);
        // The header's figures, memcpy and the eight peers taking turns; each member's ratios
        // come from the timing it takes turns in.
        std::array<std::function<void()>, 9> headerCalls{copy};
        for (size_t i = 0; i < peers.size(); ++i)
            headerCalls[i + 1] = [&peer = peers[i]] { peer.Draw(); };
        std::array<double, 9> headerRates = BestSecondsByTurns(kRunLength, headerCalls);
        for (double& rate : headerRates)
            rate = megapixels / rate;
        auto peerRate = [&](bool rated, bool alpha, bool bilinear) {
            return headerRates[1 + PeerIndex(rated, alpha, bilinear)];
        };
        std::printf(
            "scene %s: %lld box pixels in %zu quads; memcpy %.0f Mpix/s; pixman nearest %.0f / bilinear %.0f "
            "(opaque, SRC), %.0f / %.0f (alpha, OVER); at the rate, OVER through a solid mask: %.0f / %.0f "
            "(opaque), %.0f / %.0f (alpha)\n",
            scene.name, static_cast<long long>(pixels), scene.quads.size(), headerRates[0],
            peerRate(false, false, false), peerRate(false, false, true), peerRate(false, true, false),
            peerRate(false, true, true), peerRate(true, false, false), peerRate(true, false, true),
            peerRate(true, true, false), peerRate(true, true, true));
        std::printf("  %-26s %9s %8s %8s %10s\n", "member", "Mpix/s", "/memcpy", "/pixman", "sse/scalar");
        // A scalar member, its SSE twin, their pixman peer and memcpy take turns; each member's
        // figures are kept until its row.
        double rates[kQuadKeyCount] = {}, toMemcpy[kQuadKeyCount], toPixman[kQuadKeyCount];
        int pairs = 0;
        for (QuadKey key = 0; key < kQuadKeyCount; ++key) {
            if (!chosen(key)) continue;
            if (!(key & UseSse)) {
                ++pairs;
                const bool rated = key & BlendRate, alpha = key & SourceAlpha,
                           filters = (key & Bilinear) && !rated;
                ISurface& source = alpha ? static_cast<ISurface&>(alphaSource) : opaqueSource;
                auto draw = [&](QuadKey memberKey) {
                    return [&, member = RasterizeSpriteQuad(memberKey)] {
                        for (const Quad& q : scene.quads)
                            member(dest, clip, q.a, q.texA, q.b, q.texB, q.c, q.texC, q.d, kBlendRate, source,
                                   add, multiply, tables);
                    };
                };
                const PixmanScene& peer = peers[PeerIndex(rated, alpha, filters)];
                const auto [scalar, sse, pixman, limit] = BestSecondsByTurns(
                    kRunLength, draw(key), draw(key | UseSse), [&] { peer.Draw(); }, copy);
                for (const auto& [twin, seconds] : {std::pair{key, scalar}, std::pair{key | UseSse, sse}}) {
                    rates[twin] = megapixels / seconds;
                    toMemcpy[twin] = limit / seconds;
                    toPixman[twin] = pixman / seconds;
                }
            }
            std::printf("  %-26s %9.1f %8.3f %8.2f", QuadKernelName(key), rates[key], toMemcpy[key],
                        toPixman[key]);
            if (key & UseSse) std::printf(" %10.2f", rates[key] / rates[key - UseSse]);
            std::printf("\n");
        }
        double scalarSum = 0, sseSum = 0;
        for (QuadKey key = 0; key < kQuadKeyCount; ++key)
            if (rates[key] > 0) (key & UseSse ? sseSum : scalarSum) += std::log(rates[key]);
        std::printf("  geometric mean sse/scalar over the %d pairs: %.2f\n\n", pairs,
                    std::exp((sseSum - scalarSum) / std::max(pairs, 1)));
    }
    pixman_image_unref(rateMask);
    pixman_image_unref(pixmanDest);
    return 0;
}
