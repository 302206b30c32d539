// Whether the processor lets the SSE members run, and the tests' switch that says no; whether
// it runs the AVX2 ones.
#include "QuadKernels.h"

#include "BlitSprite2D.h"

#include <cstdlib>
#include <cstring>

bool QuadSseAvailable() {
    const char* scalar = std::getenv("ORBISK_QUAD_SCALAR");
    if (scalar && std::strcmp(scalar, "1") == 0) return false;
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse") && __builtin_cpu_supports("sse2");
}

bool QuadAvx2Available() {
    // The blend kernels' answer, found once: both kernel families run AVX2 on the same processors.
    return Blit2DHasAvx2();
}
