// TestSurface: laying out the pixels inside guarded storage.
#include "TestSurface.h"

#include <algorithm>

// The 32 spare bytes cover up to 15 skipped to reach the boundary, plus the phase.
TestSurface::TestSurface(int32_t width, int32_t height, int32_t pitch, int32_t phase, bool hasAlpha)
    : storage_(2 * kGuardBytes + 32 + static_cast<size_t>(pitch) * height), width_(width), height_(height),
      pitch_(pitch), hasAlpha_(hasAlpha) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(storage_.data()) + kGuardBytes;
    // The outer % 16 turns a skip of 16 into 0 when the start is already aligned.
    first_ = storage_.data() + kGuardBytes + (16 - start % 16) % 16 + phase;
}

TestSurface::TestSurface(const TestSurface& other)
    : TestSurface(other.width_, other.height_, other.pitch_, other.Phase(), other.hasAlpha_) {
    std::ranges::copy(other.Region(), Region().begin());
}
