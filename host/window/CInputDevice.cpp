// The key flags and the cursor queries of the input device.
#include "CInputDevice.h"

bool CInputDevice::IsKeyDown(int32_t virtualKey) {
    // A code outside 0 to 255 reads as not pressed; InRange's unsigned cast turns -1 into a huge
    // value, so negatives fail too.
    return InRange(virtualKey) && flags_.test(static_cast<size_t>(virtualKey));
}

void CInputDevice::ClearKeyFlagOne(int32_t virtualKey) {
    if (InRange(virtualKey)) flags_.reset(static_cast<size_t>(virtualKey));
}

void CInputDevice::SetKeyFlag(int32_t virtualKey, bool down) {
    // Messages that arrive before MakeReady are dropped.
    if (ready_ && InRange(virtualKey)) flags_.set(static_cast<size_t>(virtualKey), down);
}

bool CInputDevice::GetCursorPos(int32_t* x, int32_t* y) {
    int32_t viewX = 0, viewY = 0;
    // A caller may pass null for a coordinate it does not want; a local takes that value instead.
    if (!x) x = &viewX;
    if (!y) y = &viewY;
    return cursor_.GetPosInView(*x, *y);
}

bool CInputDevice::SetCursorPos(int32_t x, int32_t y) {
    if (!cursor_.IsActive()) return false;
    cursor_.GlideTo(x, y);
    return true;
}
