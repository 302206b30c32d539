// ID3DFactory: the host's maker of the GPU object, loaded from the outside library.
#pragma once

#include "Interface.h"

class IDirect3D9;

// {85B2FE8F-F895-4505-B05C-8AED98AC45B4}
inline constexpr GUID IID_ID3DFactory = {
    0x85B2FE8F, 0xF895, 0x4505, {0xB0, 0x5C, 0x8A, 0xED, 0x98, 0xAC, 0x45, 0xB4}};

// A member of the host, not reference-counted.
class ID3DFactory {
  public:
    // Null for any version but 9. The object is the factory's own: callers do not release
    // it, and it stays the same until the library is unloaded.
    virtual IDirect3D9* Create(int32_t version) = 0;
};
