// The cross-fade's mix over one register width. Each byte depends only on the two bytes at
// its own place, so a row is mixed a register at a time. A lanes policy supplies the
// register type, its operations and the arithmetic of the mix.
#pragma once

#include <cstdint>

// Mixes the whole registers at the start of the row; answers the bytes done.
template <class Lanes>
int32_t MixLanes(const uint8_t* before, const uint8_t* after, uint8_t* out, int32_t count, int k) {
    const typename Lanes::Vector weight = Lanes::Weight(k);
    int32_t i = 0;
    for (; i + Lanes::kBytes <= count; i += Lanes::kBytes)
        Lanes::Store(out + i, Lanes::Mix(Lanes::Load(before + i), Lanes::Load(after + i), weight));
    return i;
}

// MixLanes in 32-byte registers, for processors with AVX2.
int32_t MixLanesAvx2(const uint8_t* before, const uint8_t* after, uint8_t* out, int32_t count, int k);
