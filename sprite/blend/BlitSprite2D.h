// BlitSprite2D: the 128 two-dimensional blend kernels, one for each draw method and
// combination of the five flags, in a table indexed by 32 x draw method + flags.
#pragma once

#include "BlendRecords.h"
#include "BlendTables.h"
#include "ISurface.h"

#include <array>
#include <cstdint>

// Draws the Width x Height rectangle of Source at (SrcX, SrcY) into Target at (DstX, DstY).
// Every member takes the whole list; it ignores the arguments of the flags it lacks (Mask,
// MaskX, MaskY without AlphaClip, Rate without BlendRate, AddColor and MulColor without
// ColorTransform), which may then be null or 0.
// The caller guarantees that the rectangle lies inside the target, the source and the mask,
// and that Rate is 1 to 254. A Width or Height of 0 or less draws nothing. Only the target
// rectangle is written; each surface is asked once for its corner address and its pitch.
using Blit2DKernel = void (*)(ISurface* target, int32_t dstX, int32_t dstY, ISurface* source, int32_t srcX,
                              int32_t srcY, int32_t width, int32_t height, ISurface* mask, int32_t maskX,
                              int32_t maskY, int32_t rate, const SpriteColor* addColor,
                              const SpriteColor* mulColor, const BlendTables* tables);

inline constexpr int32_t kBlitSprite2DMemberCount = 128;
using BlitSprite2DTable = std::array<Blit2DKernel, kBlitSprite2DMemberCount>;

// The members the compositor calls: those of kBlitSprite2DAvx2 where the processor has AVX2,
// else those of kBlitSprite2DSse2.
extern const BlitSprite2DTable kBlitSprite2D;
// The same members with their groups always in portable code; byte for byte the same results.
extern const BlitSprite2DTable kBlitSprite2DPortable;
// The same members with the groups of the UseSse2 members, and their single pixels four at a
// time, in SSE2 registers where the build targets SSE2 (in portable code elsewhere).
extern const BlitSprite2DTable kBlitSprite2DSse2;
// The same again, eight pixels at a time in AVX2 registers where a whole register of them is
// left and the source and the mask share no bytes with the target. Where the build targets
// SSE2 every member of it is compiled for AVX2: only a processor with AVX2 may call any.
extern const BlitSprite2DTable kBlitSprite2DAvx2;

// True when the processor has AVX2.
bool Blit2DHasAvx2();

constexpr int32_t Blit2DMemberIndex(DrawMethod method, uint32_t flags) {
    return 32 * static_cast<int32_t>(method) + static_cast<int32_t>(flags & Blit2DFlag::All);
}
