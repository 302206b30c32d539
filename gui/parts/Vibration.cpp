// The M-sequence generator and the vibration offset.
#include "Vibration.h"

// Produces repeatable noise with a 521-word XOR generator and turns it into an offset by looking
// up, blending and scaling table values. Init must come before Next.
void MSequenceRandom::Init(uint32_t seed) {
    uint32_t u = 0;
    for (int i = 0; i <= 16; ++i) {
        for (int bit = 0; bit < 32; ++bit) {
            seed = seed * 1566083941u + 1u;
            // Shifts in the top bit of each step, so 32 steps replace the whole word.
            u = (u >> 1) | (seed & 0x80000000u);
        }
        x_[i] = u;
    }
    x_[16] = (x_[16] << 23) ^ (x_[0] >> 9) ^ x_[15];
    for (int i = 17; i <= 520; ++i)
        x_[i] = (x_[i - 17] << 23) ^ (x_[i - 16] >> 9) ^ x_[i - 1];
    Refill();
    Refill();
    Refill();
    // Makes the first Next refill and start at word 0.
    j_ = 520;
}

void MSequenceRandom::Refill() {
    // For the first 32 words, 32 back wraps round to i + 489. The second loop reads words already
    // updated here, so the order matters.
    for (int i = 0; i < 32; ++i)
        x_[i] ^= x_[i + 489];
    for (int i = 32; i <= 520; ++i)
        x_[i] ^= x_[i - 32];
}

uint32_t MSequenceRandom::Next() {
    if (++j_ >= 521) {
        Refill();
        j_ = 0;
    }
    return x_[j_];
}

void BuildVibrationTables(VibrationTable& tableX, VibrationTable& tableY) {
    MSequenceRandom random;
    random.Init(0);
    for (VibrationTable* table : {&tableX, &tableY})
        for (float& value : *table)
            value = static_cast<float>(random.Next() * 2.3283064365386963e-10);
}

int32_t VibrationOffsetAt(const IntKeyList& amplitudeKeys, const VibrationTable& table, int32_t t) {
    const int32_t s = t < 0 ? 0 : t;
    const int32_t n = s / 33;
    const float w = 1.0f - static_cast<float>(s % 33) / 33.0f;
    const float a = amplitudeKeys.IntValueAtAsFloat(t);
    // Sample numbers wrap at 1024, so the noise repeats.
    const float p = table[n % 1024];
    const float q = table[(n + 1) % 1024];
    // Subtracting 0.5 centres the noise on 0. At t = 0 the weight is 1: p = 0.25, q = 0.75 and
    // amplitude 20 give 0.25 * 20 = 5.
    const float noise = p + (q - p) * w - 0.5f;
    return static_cast<int32_t>(noise * a);
}
