// CTimer: differences of host readings, exact across the 32-bit wrap.
#include "CTimer.h"

void CTimer::Reset() {
    if (hostTimer_) start_ = hostTimer_->Get();
}

uint32_t CTimer::Get() {
    return hostTimer_ ? hostTimer_->Get() - start_ : 0;
}
