// The vibration of a motion: noise tables from an M-sequence generator, scaled by keys.
#pragma once

#include "MotionKeyList.h"

#include <array>
#include <cstdint>

// The generator with 521 words and lag 32.
class MSequenceRandom {
  public:
    void Init(uint32_t seed);
    void Refill();
    uint32_t Next();
    uint32_t Word(int index) const { return x_[index]; }

  private:
    std::array<uint32_t, 521> x_{};
    int j_ = 0;
};

using VibrationTable = std::array<float, 1024>;

// The two tables every part holds: 1024 values of a generator seeded 0 for X, the next
// 1024 for Y, each in [0, 1]. Every part gets the same tables and so shakes in step.
void BuildVibrationTables(VibrationTable& tableX, VibrationTable& tableY);

// The offset at motion time t for the amplitude keys: the noise moves in 33 ms steps,
// weighted toward the later sample at the start of a step, and lies in [-a/2, a/2].
int32_t VibrationOffsetAt(const IntKeyList& amplitudeKeys, const VibrationTable& table, int32_t t);
