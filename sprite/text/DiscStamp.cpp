// DiscStamp: the run of each row found with the disc's own float test.
#include "DiscStamp.h"

#include <cmath>

namespace {

bool InDisc(float radius, int64_t dx, int64_t dy) {
    return radius * 4.0f >= std::sqrt(static_cast<float>(dx * dx + dy * dy));
}

} // namespace

void DiscStamp::Build(float radius, int32_t reach) {
    if (built_ && radius_ == radius && reach_ == reach) return;
    halfWidths_.assign(static_cast<size_t>(reach) + 1, -1);
    // Runs only narrow away from the middle row, so each row's search starts where the
    // row before it ended: the whole disc costs O(s).
    int64_t dx = reach;
    for (int64_t dy = 0; dy <= reach; ++dy) {
        while (dx >= 0 && !InDisc(radius, dx, dy))
            --dx;
        halfWidths_[static_cast<size_t>(dy)] = static_cast<int32_t>(dx);
    }
    built_ = true;
    radius_ = radius;
    reach_ = reach;
}
