// IUsePower2Texture: the player's choice of textures with power-of-two sides, kept by the
// host for the libraries' GPU drawing.
#pragma once

#include "Interface.h"

// {024E274F-AABF-4FE6-9DD0-96D2F78AE46D}
inline constexpr GUID IID_IUsePower2Texture = {
    0x024E274F, 0xAABF, 0x4FE6, {0x9D, 0xD0, 0x96, 0xD2, 0xF7, 0x8A, 0xE4, 0x6D}};

// A member of the host, not reference-counted. The host only stores the flag.
class IUsePower2Texture {
  public:
    virtual void Set(bool use) = 0;
    virtual bool Get() = 0;
};
