// The sound bank on SDL_mixer; headless runs use SDL's dummy audio driver.
#include "SoundBank.h"

#include "FileHandle.h"
#include "MessageBox.h"
#include "Module.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kChannels = 32;

// The file's bytes; empty when it is missing or cannot be read whole.
std::vector<uint8_t> ReadSoundFile(const std::string& path) {
    CFileHandle file;
    if (!file.OpenRead(path) || file.GetSize() == 0) return {};
    std::vector<uint8_t> bytes(file.GetSize());
    if (!file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()))) bytes.clear();
    file.Close();
    return bytes;
}

Mix_Chunk* Decode(const void* data, size_t size) {
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!stream) return nullptr;
    // Closed here: the mixer does not free the stream of a sound it cannot read.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 0);
    SDL_RWclose(stream);
    return chunk;
}

} // namespace

SoundBank::~SoundBank() {
    if (!opened_) return;
    Mix_HaltChannel(-1);
    for (auto& [number, sound] : sounds_)
        Mix_FreeChunk(sound.chunk);
    sounds_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundBank::SoundBank() {
    // The mixer's decoder libraries do not undo their set-up when unloaded: they stay for
    // the process, as SDL itself does, and a restart does not load them anew.
    platform::KeepLibraryOfAddressLoaded(reinterpret_cast<const void*>(&Mix_OpenAudio));
}

bool SoundBank::OpenMixer() {
    if (opened_) return true;
    if (platform::IsHeadless()) setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    opened_ = true;
    return true;
}

bool SoundBank::Keep(int32_t number, Mix_Chunk* chunk) {
    if (!chunk) return false;
    Unprepare(number);
    sounds_[number] = Sound{chunk, -1};
    return true;
}

bool SoundBank::Prepare(int32_t number, int32_t soundNumber) {
    if (!OpenMixer()) return false;
    for (const char* extension : {".wav", ".ogg"}) {
        const std::vector<uint8_t> bytes = ReadSoundFile("Sound\\" + std::to_string(soundNumber) + extension);
        if (!bytes.empty()) return Keep(number, Decode(bytes.data(), bytes.size()));
    }
    return false;
}

bool SoundBank::PrepareFromMemory(int32_t number, const void* data, int32_t size) {
    if (!data || size <= 0 || !OpenMixer()) return false;
    return Keep(number, Decode(data, static_cast<size_t>(size)));
}

bool SoundBank::OwnsChannel(const Sound& sound) const {
    return sound.channel >= 0 && Mix_GetChunk(sound.channel) == sound.chunk;
}

void SoundBank::Unprepare(int32_t number) {
    auto found = sounds_.find(number);
    if (found == sounds_.end()) return;
    if (OwnsChannel(found->second)) Mix_HaltChannel(found->second.channel);
    Mix_FreeChunk(found->second.chunk);
    sounds_.erase(found);
}

bool SoundBank::Play(int32_t number) {
    auto found = sounds_.find(number);
    if (found == sounds_.end()) return false;
    Sound& sound = found->second;
    if (OwnsChannel(sound)) Mix_HaltChannel(sound.channel);
    sound.channel = Mix_PlayChannel(-1, sound.chunk, 0);
    return sound.channel >= 0;
}

void SoundBank::Stop(int32_t number) {
    auto found = sounds_.find(number);
    if (found != sounds_.end() && OwnsChannel(found->second)) Mix_HaltChannel(found->second.channel);
}

bool SoundBank::IsPlaying(int32_t number) {
    auto found = sounds_.find(number);
    return found != sounds_.end() && OwnsChannel(found->second) && Mix_Playing(found->second.channel) != 0;
}
