// CMouseWheel: wheel notches behind IMouseWheel, counted from the window's wheel messages.
#pragma once

#include "IMouseWheel.h"

class CMouseWheel : public IMouseWheel {
  public:
    void Clear() override { forward_ = back_ = 0; }
    int32_t GetForward() override { return forward_; }
    int32_t GetBack() override { return back_; }

    // A rotation in 120ths of a notch; what does not make a whole notch waits for more.
    void AddRotation(int32_t rotation);

  private:
    int32_t forward_ = 0;
    int32_t back_ = 0;
    int32_t remainder_ = 0;
};
