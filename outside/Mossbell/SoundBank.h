// SoundBank: the sounds prepared under their numbers, each played on a mixer channel.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct Mix_Chunk;

class SoundBank {
  public:
    SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;
    // Frees every sound and closes the mixer.
    ~SoundBank();

    // The game's sound `soundNumber`: the file "Sound\<number>.wav", else ".ogg", in the
    // current (game) folder. Replaces what `number` held. False when the mixer cannot be
    // opened or the sound cannot be read or decoded.
    bool Prepare(int32_t number, int32_t soundNumber);
    // A WAVE image in memory, copied.
    bool PrepareFromMemory(int32_t number, const void* data, int32_t size);
    void Unprepare(int32_t number);
    // Starts the sound from its beginning on a free channel; false when not prepared or
    // no channel is free.
    bool Play(int32_t number);
    void Stop(int32_t number);
    bool IsPlaying(int32_t number);

  private:
    struct Sound {
        Mix_Chunk* chunk = nullptr;
        int channel = -1; // the channel it was last started on
    };

    bool OpenMixer();
    bool Keep(int32_t number, Mix_Chunk* chunk);
    bool OwnsChannel(const Sound& sound) const;

    std::map<int32_t, Sound> sounds_;
    bool opened_ = false;
};
