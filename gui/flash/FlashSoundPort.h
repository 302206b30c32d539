// FlashSoundPort: the engine's shared pool of sound numbers and the sound library's calls,
// as the Flash characters use them.
#pragma once

#include <cstdint>

class FlashSoundPort {
  public:
    // A free sound number taken from the pool, or -1 when every number is taken.
    virtual int32_t Allocate() = 0;
    // Gives the number back; a sound still playing is released by the pool when it ends.
    virtual void Free(int32_t number) = 0;
    // Prepares the RIFF WAVE image under the number; false when the sound library refuses it.
    virtual bool PrepareFromMemory(int32_t number, const void* image, int32_t size) = 0;
    virtual bool Play(int32_t number) = 0; // true when started
    virtual void Stop(int32_t number) = 0;
};
