// The sound device: SDL's audio started once, and a probe of the default device.
#include "CDirectSound.h"

#include "ErrorBox.h"

#include "DebugOutput.h"
#include "Encoding.h"

#include <SDL.h>
#include <string>

namespace {

constexpr int32_t kFrequency = 44100;
constexpr int32_t kChannels = 2;
constexpr int32_t kBitsPerSample = 16;

// At most one start-up failure message per process, however often it is asked again.
bool initFailureReported = false;

void ReportSdlError(const char* what) {
    platform::DebugOutput((std::string(what) + ": " + SDL_GetError()).c_str());
}

// Whether the default output device plays the shared format exactly.
bool ProbeDefaultDevice() {
    SDL_AudioSpec wanted{};
    wanted.freq = kFrequency;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = kChannels;
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        ReportSdlError("SDL audio device");
        return false;
    }
    SDL_CloseAudioDevice(device);
    return true;
}

} // namespace

int32_t CDirectSound::GetFrequency() {
    return kFrequency;
}
int32_t CDirectSound::GetBitsPerSample() {
    return kBitsPerSample;
}
int32_t CDirectSound::GetChannels() {
    return kChannels;
}

IAudioDevice* CDirectSound::GetDirectSound() {
    if (!created_ && !Create()) return nullptr;
    return this;
}

bool CDirectSound::Create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ReportSdlError("SDL audio");
        if (!initFailureReported) {
            initFailureReported = true;
            ErrorBox("%s", platform::SystemText("DirectSoundの初期化に失敗しました\nDirectXがインストールされていないか、\n"
                                                "サウンドカードが正しく動作していない可能性があります"));
        }
        return false;
    }
    created_ = true;
    formatAccepted_ = ProbeDefaultDevice();
    // The device works all the same, at a format of its own choosing.
    if (!formatAccepted_)
        ErrorBox("%s", platform::SystemText("DirectSoundプライマリバッファの取得に失敗しました\n"
                                            "プログラムが安定して動作しなくなる可能性があります"));
    return true;
}

void CDirectSound::Release() {
    if (created_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    created_ = false;
    formatAccepted_ = false;
}
