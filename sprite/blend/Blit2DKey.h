// Blit2DKey: the selector of a plain sprite's two-dimensional kernel, and the fill counted
// for the sprite.
#pragma once

#include "BlendRecords.h"
#include "BlitSprite2D.h"

#include <cstdint>

// Draw method x 2^24 + flags. A draw method outside 0 to 3 is kept as -1, so that no
// multiple of 2^24 can wrap around into a method that draws.
using Blit2DKey = int32_t;

// Whether a sprite's colours transform its pixels: an add byte other than 0, or a multiply
// byte of r, g or b other than 255 (the multiply colour's a is not looked at).
bool HasColorTransform(const SpriteColor& addColor, const SpriteColor& mulColor);

// simd: the processor has SSE and SSE2; clippedWidth: the width the member will draw.
Blit2DKey MakeBlit2DKey(int32_t drawMethod, const SpriteColor& addColor, const SpriteColor& mulColor,
                        bool hasAlphaClipper, int32_t rate, bool sourceHasAlpha, bool simd,
                        int32_t clippedWidth);

// The member of the key, or null when its draw method draws nothing.
Blit2DKernel Blit2DKernelOf(Blit2DKey key);

// Whether the key's member stores new bytes, A included, into every pixel of its rectangle
// without reading the target: a Normal member without a blend factor.
bool Blit2DKeyReplacesTarget(Blit2DKey key);

// Counts a drawn (or, with a draw method that draws nothing, skipped) sprite's clipped area:
// blended when its surface has alpha or its rate is not 255, opaque otherwise. The counters
// wrap instead of overflowing.
void CountSpriteFill(int32_t& opaquePixels, int32_t& blendedPixels, int32_t width, int32_t height,
                     bool sourceHasAlpha, int32_t rate);

// Counts the cleared target rectangle as opaque.
void CountClearFill(int32_t& opaquePixels, int32_t width, int32_t height);
