// The export that hll_call_bench calls: three integers, nothing done.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) void Noop3(int32_t, int32_t, int32_t) {}
