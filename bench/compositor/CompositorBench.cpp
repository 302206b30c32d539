// compositor_bench: pixels per second of each two-dimensional blend kernel drawing a whole
// 1280 x 720 target, beside memcpy of the same bytes (the limit) and pixman compositing the
// same surfaces with its corresponding operator, with the ratios.
#include "BenchSurface.h"
#include "BestTime.h"
#include "BlendRecords.h"
#include "BlendTables.h"
#include "BlitSprite2D.h"
#include "ISurface.h"

#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int32_t kPitch = 4 * kWidth;
constexpr double kPixels = double(kWidth) * kHeight;
// Each run of a member, its pixman operator and memcpy fills about 25 ms; the three take turns
// (BestTime.h). The target is drawn over again and again: neither our kernels nor pixman's
// combiners branch on its bytes.
constexpr RunLength kRunLength{7, 0.025};

double MegapixelsPerSecond(double secondsPerFrame) {
    return kPixels / 1e6 / secondsPerFrame;
}

const char* const kMethodNames[] = {"Normal", "Add", "Multiply", "Screen"};

// pixman's counterpart of a member, drawing the same straight-alpha sprite: OVER for Normal
// (from an opaque x8r8g8b8 source when the member ignores source alpha), ADD, MULTIPLY and
// SCREEN. pixman takes one mask at most: the alpha clipper; else, for Add with source alpha,
// the source itself (pixman's ADD takes premultiplied colours and would skip the multiply by
// the source alpha that our Add does); else the blend rate as a solid mask. It has no colour
// transform: the members with one are timed against the same operator without it.
enum class PeerMask { None, Clipper, SourceAlpha, Rate };

struct PixmanPeer {
    pixman_op_t op;
    bool sourceAlpha;
    PeerMask mask;
};

PixmanPeer PeerOf(int32_t method, uint32_t flags) {
    static const pixman_op_t kOps[] = {PIXMAN_OP_OVER, PIXMAN_OP_ADD, PIXMAN_OP_MULTIPLY, PIXMAN_OP_SCREEN};
    const bool sourceAlpha = flags & Blit2DFlag::SourceAlpha;
    PeerMask mask = PeerMask::None;
    if (flags & Blit2DFlag::AlphaClip)
        mask = PeerMask::Clipper;
    else if (method == int32_t(DrawMethod::Add) && sourceAlpha)
        mask = PeerMask::SourceAlpha;
    else if (flags & Blit2DFlag::BlendRate)
        mask = PeerMask::Rate;
    return {kOps[method], sourceAlpha, mask};
}

pixman_image_t* WrapImage(BenchSurface& surface, pixman_format_code_t format) {
    return pixman_image_create_bits(format, kWidth, kHeight, surface.Words(), kPitch);
}

} // namespace

int main(int argc, char** argv) {
    // An argument limits the run to the members whose names contain it.
    const char* only = argc > 1 ? argv[1] : "";
    auto tables = std::make_unique<BlendTables>();
    BuildBlendTables(*tables);
    BenchSurface target(kWidth, kHeight, true, 1), source(kWidth, kHeight, true, 2),
        mask(kWidth, kHeight, true, 3);
    const int32_t rate = 160;
    const SpriteColor addColor{12, 8, 4, 0};
    const SpriteColor mulColor{230, 240, 250, 255};

    auto copyWhole = [&] { std::memcpy(target.Bytes(), source.Bytes(), size_t(kPitch) * kHeight); };
    const double memcpyMpix = MegapixelsPerSecond(BestSecondsByTurns(kRunLength, copyWhole)[0]);
    std::printf(
        "target %d x %d, best of %d runs of about %.0f ms, those of a member, its pixman operator and\n"
        "memcpy alternating; pixman: OVER, ADD, MULTIPLY, SCREEN with the alpha clipper, the source\n"
        "alpha (Add) or the blend rate as its mask. Members without UseSse2 (even F) draw sprites\n"
        "narrower than 4 pixels.\n",
        kWidth, kHeight, kRunLength.runs, kRunLength.seconds * 1000);
    std::printf("memcpy of the same bytes: %.0f MPix/s\n\n", memcpyMpix);
    std::printf("%-26s %10s %10s %8s %8s\n", "member", "MPix/s", "pixman", "/pixman", "/memcpy");

    pixman_image_t* pmTarget = WrapImage(target, PIXMAN_a8r8g8b8);
    pixman_image_t* pmSourceAlpha = WrapImage(source, PIXMAN_a8r8g8b8);
    pixman_image_t* pmSourceOpaque = WrapImage(source, PIXMAN_x8r8g8b8);
    pixman_image_t* pmMask = WrapImage(mask, PIXMAN_a8r8g8b8);
    const pixman_color_t rateColor{0, 0, 0, uint16_t(rate * 257)};
    pixman_image_t* pmRate = pixman_image_create_solid_fill(&rateColor);

    // Slowest ratio to pixman of the UseSse2 members (the ones the compositor picks for sprites
    // of 4 pixels or wider), without and with colour transform.
    double worstPlain[kDrawMethodCount] = {1e9, 1e9, 1e9, 1e9};
    double worstTransformed[kDrawMethodCount] = {1e9, 1e9, 1e9, 1e9};
    double copyRatio = 0;
    for (int32_t method = 0; method < kDrawMethodCount; ++method) {
        for (uint32_t flags = 0; flags < Blit2DFlag::Combinations; ++flags) {
            char name[40];
            std::snprintf(name, sizeof name, "BlitSprite2D_%s_F%02u", kMethodNames[method], flags);
            if (!std::strstr(name, only)) continue;
            const Blit2DKernel kernel = kBlitSprite2D[Blit2DMemberIndex(DrawMethod(method), flags)];
            const PixmanPeer peer = PeerOf(method, flags);
            pixman_image_t* pmSource = peer.sourceAlpha ? pmSourceAlpha : pmSourceOpaque;
            pixman_image_t* const kMasks[] = {nullptr, pmMask, pmSourceAlpha, pmRate};
            pixman_image_t* pmMaskOrRate = kMasks[int(peer.mask)];
            const auto [oursSeconds, pixmanSeconds, limitSeconds] = BestSecondsByTurns(
                kRunLength,
                [&] {
                    kernel(&target, 0, 0, &source, 0, 0, kWidth, kHeight, &mask, 0, 0, rate, &addColor,
                           &mulColor, tables.get());
                },
                [&] {
                    pixman_image_composite32(peer.op, pmSource, pmMaskOrRate, pmTarget, 0, 0, 0, 0, 0, 0,
                                             kWidth, kHeight);
                },
                copyWhole);
            const double ratio = pixmanSeconds / oursSeconds;
            const double toLimit = limitSeconds / oursSeconds;
            std::printf("%-26s %10.0f %10.0f %8.2f %8.2f\n", name, MegapixelsPerSecond(oursSeconds),
                        MegapixelsPerSecond(pixmanSeconds), ratio, toLimit);
            if (flags & Blit2DFlag::UseSse2) {
                double& worst =
                    flags & Blit2DFlag::ColorTransform ? worstTransformed[method] : worstPlain[method];
                worst = std::min(worst, ratio);
            }
            if (method == 0 && flags == Blit2DFlag::UseSse2) copyRatio = toLimit;
        }
    }

    if (*only == 0) {
        std::printf(
            "\nslowest UseSse2 member against pixman (goal: at least 1), without / with colour transform:\n");
        for (int32_t method = 0; method < kDrawMethodCount; ++method)
            std::printf("  %-8s %.2f / %.2f\n", kMethodNames[method], worstPlain[method],
                        worstTransformed[method]);
        std::printf("opaque copy BlitSprite2D_Normal_F01 against memcpy: %.2f (goal: at least 0.5)\n",
                    copyRatio);
    }
    const double premultipliedAdd = MegapixelsPerSecond(BestSecondsByTurns(kRunLength, [&] {
        pixman_image_composite32(PIXMAN_OP_ADD, pmSourceAlpha, nullptr, pmTarget, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
    })[0]);
    std::printf(
        "for reference, pixman ADD of premultiplied colours without mask (no multiply): %.0f MPix/s\n",
        premultipliedAdd);

    for (pixman_image_t* image : {pmTarget, pmSourceAlpha, pmSourceOpaque, pmMask, pmRate})
        pixman_image_unref(image);
    return 0;
}
