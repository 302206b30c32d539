// DeviceLoss: a device's lost state, and the test hook that loses it on purpose:
// ORBISK_GPU_LOSE_AFTER_FRAMES=N (read when the device is made) loses a device once it has
// presented N frames. A lost device answers DEVICELOST once, then DEVICENOTRESET: it can only
// be released and made again.
#pragma once

#include "Direct3D9.h"

namespace cinderfall {

class DeviceLoss {
  public:
    DeviceLoss();

    bool IsLost() const { return lost_; }
    // Counts a presented frame; true when the device is lost from now on.
    bool CountPresent();
    // The cooperative level: D3D_OK, DEVICELOST at the first question after the loss,
    // DEVICENOTRESET afterwards.
    HRESULT Level();

  private:
    int64_t framesLeft_ = -1; // -1: never lost
    bool lost_ = false;
    bool told_ = false;
};

} // namespace cinderfall
