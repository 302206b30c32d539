// FixedToFloat: 16.16 fixed values of the placement matrices.
#include "SwfTransforms.h"

float FixedToFloat(int32_t value) {
    // The magnitude in 64 bits, so that the most negative value keeps its size.
    const int64_t wide = value;
    const uint64_t magnitude = static_cast<uint64_t>(wide < 0 ? -wide : wide);
    const float result =
        static_cast<float>(magnitude >> 16) + static_cast<float>(magnitude & 0xFFFF) / 65536.0f;
    return value < 0 ? -result : result;
}
