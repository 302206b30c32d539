// Wheel rotation into whole notches.
#include "CMouseWheel.h"

#include "WindowMessages.h"

// Both loops leave the remainder strictly between -120 and 120: 300 adds two forward notches and
// keeps 60.
void CMouseWheel::AddRotation(int32_t rotation) {
    remainder_ += rotation;
    while (remainder_ >= wm::WheelDelta) {
        remainder_ -= wm::WheelDelta;
        ++forward_;
    }
    while (remainder_ <= -wm::WheelDelta) {
        remainder_ += wm::WheelDelta;
        ++back_;
    }
}
