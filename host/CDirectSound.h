// CDirectSound: the process's sound device, brought up on the first request and shared
// by the sound libraries, behind IDSPointer.
#pragma once

#include "IDSPointer.h"

// The sound system itself is the shared device: a library opens its own output on it
// at the format handed out. The host only starts it and probes the default device once.
class CDirectSound : public IDSPointer, private IAudioDevice {
  public:
    CDirectSound() = default;
    CDirectSound(const CDirectSound&) = delete;
    CDirectSound& operator=(const CDirectSound&) = delete;
    ~CDirectSound() { Release(); }

    IAudioDevice* GetDirectSound() override;
    // Lets the sound system go; the next request starts it again.
    void Release();

  private:
    int32_t GetFrequency() override;
    int32_t GetBitsPerSample() override;
    int32_t GetChannels() override;
    bool IsFormatAccepted() override { return formatAccepted_; }

    bool Create();

    bool created_ = false;
    bool formatAccepted_ = false;
};
