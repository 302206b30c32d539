// Caps: what the device can do, answered alike by the factory and by devices.
#pragma once

#include "Direct3D9.h"

namespace cinderfall {

// Fills the caps; D3DERR_CALLFAILED only for a null pointer.
HRESULT FillCaps(D3DCAPS9* caps);
// 0 (none) always; 2 to 16 when the GL implementation has that many samples.
bool CanMultisample(uint32_t samples);

} // namespace cinderfall
