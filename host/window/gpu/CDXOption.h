// CDXOption: the device's two options, antialiasing and vertical sync; a change rebuilds
// the device.
#pragma once

#include "IDXSystem.h"

class CDXSystem;
class ScreenPresenter;

class CDXOption final : public IDXOption {
  public:
    void SetSystem(CDXSystem* system) { system_ = system; }
    void SetPresenter(ScreenPresenter* presenter) { presenter_ = presenter; }

    // A new value holds presentation off, drops the presenter's GPU resources and, with a
    // device, makes the device anew (the presenter rebuilds on its next frame). False,
    // with a message, when the device cannot be made again.
    bool SetOption(int32_t index, int32_t value) override;
    bool GetOption(int32_t index, int32_t* value) override;

  private:
    int32_t antialias_ = 0;    // 0 off, 1 to 4
    int32_t verticalSync_ = 0; // 1 on
    CDXSystem* system_ = nullptr;
    ScreenPresenter* presenter_ = nullptr;
};
