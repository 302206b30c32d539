// transition_bench: one 1280 x 720 cross-fade frame of Harrowgale.so beside pixman doing
// the same work (the old picture copied, the new one laid over it through a solid mask of
// the rate) and beside memcpy of the bytes the fade writes, with the ratios; then the
// engine's whole transition frame beside two normal frames.
#include "BenchSurface.h"
#include "BestTime.h"
#include "TransitionFrameBench.h"
#include "FilePath.h"
#include "IViewTransition.h"
#include "Module.h"
#include "File.h"

#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// Measures a cross-fade object from a library against pixman and memcpy, all three writing to the
// same target surface. main fills the fade's two source surfaces with noise from fixed seeds,
// makes one checked Begin and Update, and copies the pictures for pixman before any timing starts.
// The exit code is 0 only if the frame part, run last, succeeds too.
constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
// Bytes in one packed row, 4 * 1280 = 5120. pixman gets it as the stride of the target too, so the
// target's words must be packed the same way.
constexpr int32_t kPitch = 4 * kWidth;
constexpr float kRate = 0.37f;

// The same seed gives the same bytes on each run. Rows are four bytes a pixel, so the alpha bytes
// are random as well.
void FillRandom(ISurface* surface, uint32_t seed) {
    std::mt19937 random(seed);
    for (int32_t y = 0; y < surface->Height(); ++y) {
        uint8_t* row = surface->PixelAddress(0, y);
        for (int32_t x = 0; x < 4 * surface->Width(); ++x)
            row[x] = uint8_t(random());
    }
}

IViewTransition* LoadCrossFade() {
    const std::string program = platform::GetExecutablePath();
    const std::string library = program.substr(0, platform::FindLastSeparator(program) + 1) + "Harrowgale.so";
    platform::ModuleHandle module = platform::LoadModule(library);
    auto create = module ? reinterpret_cast<CreateInterfaceFunction>(platform::FindExport(module, "CreateInterface"))
                         : nullptr;
    return create ? static_cast<IViewTransition*>(create(&IID_IViewTransition)) : nullptr;
}

} // namespace

int main() {
    IViewTransition* fade = LoadCrossFade();
    if (!fade || !fade->Init(kWidth, kHeight)) {
        std::fprintf(stderr, "transition_bench: Harrowgale.so not found beside the program, or refused the size\n");
        return 1;
    }
    // Asked for only after Init, which sets the size of the pictures.
    ISurface* oldPicture = fade->GetBackSceneSurface();
    ISurface* newPicture = fade->GetSceneSurface();
    FillRandom(oldPicture, 1);
    FillRandom(newPicture, 2);
    BenchSurface target(kWidth, kHeight, false, 1);
    // The timed calls ignore Update's result, so a refusal has to be caught here.
    if (!fade->Begin(1) || !fade->Update(&target, kRate)) {
        std::fprintf(stderr, "transition_bench: the cross-fade refused the target\n");
        return 1;
    }
    // pixman over copies of the same pictures, the new one made opaque so that OVER
    // through the mask is the same blend.
    std::vector<uint32_t> oldCopy(size_t(kWidth) * kHeight), newCopy(size_t(kWidth) * kHeight);
    // Copied row by row because the surfaces may have a pitch of their own, while the copies are
    // packed: row 2 starts at element 2560.
    for (int32_t y = 0; y < kHeight; ++y) {
        std::memcpy(&oldCopy[size_t(y) * kWidth], oldPicture->PixelAddress(0, y), kPitch);
        std::memcpy(&newCopy[size_t(y) * kWidth], newPicture->PixelAddress(0, y), kPitch);
    }
    for (uint32_t& pixel : newCopy)
        pixel |= 0xFF000000u;
    // pixman uses the caller's memory without copying it, so both vectors and the target must
    // outlive the images.
    pixman_image_t* oldImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, oldCopy.data(), kPitch);
    pixman_image_t* newImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, newCopy.data(), kPitch);
    pixman_image_t* targetImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, target.Words(), kPitch);
    // Only the alpha of the mask counts here: 0.37 * 65535 is cut to 24247, and OVER then gives
    // about 0.37 of the new picture plus 0.63 of the old.
    const pixman_color_t maskColour = {0, 0, 0, uint16_t(kRate * 0xFFFF)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&maskColour);
    const auto [ours, pixman, copy] = BestSecondsByTurns(
        kStableRuns, [&] { fade->Update(&target, kRate); },
        [&] {
            // SRC overwrites the whole target, so what the previous turn left there has no effect.
            pixman_image_composite32(PIXMAN_OP_SRC, oldImage, nullptr, targetImage, 0, 0, 0, 0, 0, 0, kWidth,
                                     kHeight);
            pixman_image_composite32(PIXMAN_OP_OVER, newImage, mask, targetImage, 0, 0, 0, 0, 0, 0, kWidth,
                                     kHeight);
        },
        [&] { std::memcpy(target.Words(), newCopy.data(), size_t(kPitch) * kHeight); });

    std::printf("cross-fade 1280x720: ours %.3f ms, pixman SRC+OVER %.3f ms, memcpy %.3f ms\n", ours * 1e3,
                pixman * 1e3, copy * 1e3);
    // The two ratios run opposite ways: ours 1.0 ms, pixman 1.5 ms and memcpy 0.6 ms print 1.50x,
    // where higher is better, and 1.67x, where lower is better.
    std::printf("  speed beside pixman %.2fx (goal >= 1.0x), time beside memcpy %.2fx (goal <= 2x)\n", pixman / ours,
                ours / copy);
    for (pixman_image_t* image : {oldImage, newImage, targetImage, mask})
        pixman_image_unref(image);
    fade->Release();
    return RunTransitionFrameBench() ? 0 : 1;
}
