// The lost state and its test hook.
#include "DeviceLoss.h"

#include <cstdlib>

namespace cinderfall {

DeviceLoss::DeviceLoss() {
    const char* frames = std::getenv("ORBISK_GPU_LOSE_AFTER_FRAMES");
    if (!frames || !*frames) return;
    char* end = nullptr;
    const long long count = std::strtoll(frames, &end, 10);
    // Trailing text, zero or a negative number leaves the count at -1, so "30x" disables the hook.
    if (*end == '\0' && count > 0) framesLeft_ = count;
}

bool DeviceLoss::CountPresent() {
    // With N = 2, the second call reaches 0 and sets lost_; later calls skip the countdown and
    // still return true.
    if (framesLeft_ > 0 && --framesLeft_ == 0) lost_ = true;
    return lost_;
}

HRESULT DeviceLoss::Level() {
    if (!lost_) return D3D_OK;
    if (told_) return D3DERR_DEVICENOTRESET;
    told_ = true;
    return D3DERR_DEVICELOST;
}

} // namespace cinderfall
