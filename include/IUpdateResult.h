// IUpdateResult: whether the last presentation of the main surface succeeded.
#pragma once

#include "Interface.h"

// {41DB4894-12F5-4AFF-83D5-EE6917E69B5B}
inline constexpr GUID IID_IUpdateResult = {
    0x41DB4894, 0x12F5, 0x4AFF, {0x83, 0xD5, 0xEE, 0x69, 0x17, 0xE6, 0x9B, 0x5B}};

// Not reference-counted; callers never release it.
class IUpdateResult {
  public:
    virtual bool GetUpdateResult() = 0; // true before the first presentation
};
