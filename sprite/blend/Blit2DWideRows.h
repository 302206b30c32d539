// Blit2DWideRows: rows the UseSse2 members may take in 32-byte registers where the processor
// has AVX2. Only rows whose every pixel is worked alone, whatever the split into groups and
// single pixels, go this way, so the bytes are the same.
#pragma once

#include <cstdint>
#include <emmintrin.h>

// True when the processor has AVX2.
bool Blit2DHasAvx2();

// The colour transform of count pixels from s into d (rows that do not overlap), eight at a
// time: mulHigh holds the multiply bytes B, G, R, A << 8 in both halves and addBytes the add
// bytes in every pixel, as ColorTransformStep keeps them. Answers the pixels done.
int32_t TransformPixelsAvx2(uint8_t* d, const uint8_t* s, int32_t count, __m128i mulHigh, __m128i addBytes);
