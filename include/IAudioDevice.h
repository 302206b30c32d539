// IAudioDevice: the host's sound device as the sound libraries see it.
#pragma once

#include <cstdint>

// While a library holds this, the sound system is up for the whole process, across
// restarts of the game. A library opens its own output on the default device at the
// format below (signed 16-bit little-endian samples, interleaved channels) and closes it
// in its per-run teardown. Not reference-counted.
class IAudioDevice {
  public:
    virtual int32_t GetFrequency() = 0;     // samples per second: 44100
    virtual int32_t GetBitsPerSample() = 0; // 16
    virtual int32_t GetChannels() = 0;      // 2
    // Whether the default device took the format unchanged when the host probed it;
    // when it did not, a library lets the device change the format.
    virtual bool IsFormatAccepted() = 0;
};
