// IGameVersion: the game's version, times 100, as the VM reads it from the code file.
#pragma once

#include "Interface.h"

// {E9642CD4-0016-4768-8631-3B719569C32E}
inline constexpr GUID IID_IGameVersion = {
    0xE9642CD4, 0x0016, 0x4768, {0x86, 0x31, 0x3B, 0x71, 0x95, 0x69, 0xC3, 0x2E}};

// Not reference-counted; callers never release it.
class IGameVersion {
  public:
    virtual void SetVersion(int32_t version) = 0;
    virtual int32_t GetVersion() = 0; // 100 until the VM has set it
};
