// The sound engine's six exports over one sound bank, alive from load to unload.
#include "SoundBank.h"

#include "Interface.h"

namespace {
// Forwards each call to one shared bank, whose true or false reaches the caller as 1 or 0. A
// number must be prepared before it can play.
SoundBank bank;
}

ORBISK_EXPORT int32_t Sound_Prepare(int32_t Number, int32_t SoundNumber) {
    return bank.Prepare(Number, SoundNumber);
}

ORBISK_EXPORT int32_t Sound_PrepareFromMemory(int32_t Number, const void* Data, int32_t Size) {
    return bank.PrepareFromMemory(Number, Data, Size);
}

ORBISK_EXPORT int32_t Sound_Unprepare(int32_t Number) {
    // The bank reports nothing here, so the answer is 1 even for an unknown number.
    bank.Unprepare(Number);
    return 1;
}

ORBISK_EXPORT int32_t Sound_Play(int32_t Number) {
    return bank.Play(Number);
}

ORBISK_EXPORT int32_t Sound_Stop(int32_t Number) {
    bank.Stop(Number);
    return 1;
}

ORBISK_EXPORT int32_t Sound_IsPlay(int32_t Number) {
    return bank.IsPlaying(Number);
}
