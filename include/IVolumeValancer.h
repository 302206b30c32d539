// IVolumeValancer: the table of up to 64 volume channels that a sound library reads and
// listens to; IVolumeListener: what the sound library implements to hear the changes.
#pragma once

#include "Interface.h"

#include <cstdint>

// {38F0978D-62DC-4B6C-B4F1-0740BDB867C6}
inline constexpr GUID IID_IVolumeValancer = {
    0x38F0978D, 0x62DC, 0x4B6C, {0xB4, 0xF1, 0x07, 0x40, 0xBD, 0xB8, 0x67, 0xC6}};

class IVolumeListener {
  public:
    virtual void OnVolume(int32_t channel, int32_t volume) = 0;
    virtual void OnMute(int32_t channel, bool mute) = 0;
};

// Channel numbers compare unsigned: a negative one counts as too large. Not
// reference-counted; listeners are held without references.
class IVolumeValancer {
  public:
    virtual void SetNumof(int32_t count) = 0;
    virtual void SetName(int32_t channel, const char* name) = 0;
    // Stores the volume clamped to 0..100; every listener hears the value as given.
    virtual void SetVolume(int32_t channel, int32_t volume) = 0;
    virtual void SetMute(int32_t channel, bool mute) = 0;
    virtual void Reserved4(int32_t, int32_t) = 0;
    virtual int32_t GetNumof() = 0;
    virtual const char* GetName(int32_t channel) = 0;
    virtual int32_t GetVolume(int32_t channel) = 0;
    virtual bool GetMute(int32_t channel) = 0;
    virtual bool Reserved9(int32_t) = 0;
    virtual void AddListener(IVolumeListener* listener) = 0;
};
