// IDSPointer: the process's sound device, shared by the sound libraries.
#pragma once

#include "IAudioDevice.h"
#include "Interface.h"

// {E5651B1D-1F41-4636-8D8B-DDC93A7C8D72}
inline constexpr GUID IID_IDSPointer = {
    0xE5651B1D, 0x1F41, 0x4636, {0x8D, 0x8B, 0xDD, 0xC9, 0x3A, 0x7C, 0x8D, 0x72}};

// Not reference-counted.
class IDSPointer {
  public:
    // The device, brought up on the first request; null when the sound system cannot
    // start (the next request tries again). No reference is added; never released.
    virtual IAudioDevice* GetDirectSound() = 0;
};
