// What the interface-loader tests' library answers.
#pragma once

#include "Interface.h"

inline constexpr GUID kTestObjectId = {0x5E1F0A11, 0x0C0D, 0x4E57, {0x9A, 0x11, 0x0B, 0x1E, 0xC7, 0x00, 0x00, 0x01}};
// AddRef of the object answers this, so the test knows it got this object.
inline constexpr int32_t kTestObjectMark = 7;
