// IVideoMemoryStatus: how much local video memory the display adapter has and has free.
#pragma once

#include "Interface.h"

// {A23CDDED-8A25-4AFD-98EC-AD6C130D35A3}
inline constexpr GUID IID_IVideoMemoryStatus = {
    0xA23CDDED, 0x8A25, 0x4AFD, {0x98, 0xEC, 0xAD, 0x6C, 0x13, 0x0D, 0x35, 0xA3}};

// A member of the host; counts references but is never deleted through them. Both
// figures are 0 when they cannot be had, which callers take as no information.
class IVideoMemoryStatus : public IInterface {
  public:
    virtual int32_t GetFree() = 0;  // bytes
    virtual int32_t GetTotal() = 0; // bytes
};
