// The sound-number pool and the binding of the sound engine's exports.
#include "SoundSlotPool.h"

#include "Module.h"

// Binds the sound engine's exports by name and lends out its numbers through a fixed table of slot
// states. A slot goes from Free to InUse in Allocate and back in Free, or first to
// ReleaseAfterPlay while its sound still plays; Sweep, which Allocate runs first, finishes those
// later. Every library call goes through a wrapper that checks the bound pointer.
bool BindSoundLibrary(SoundLibraryApi& api) {
    platform::ModuleHandle module = platform::FindLoadedModule("Mossbell.dll");
    if (!module) return false;
// The entry's name is also the export looked up. A missing export returns at once, with the
// entries before it already filled.
#define LORROW_BIND_SOUND(name, result, parameters)                  \
    if (void* address = platform::FindExport(module, #name))         \
        api.name = reinterpret_cast<decltype(api.name)>(address);    \
    else                                                             \
        return false;
    LORROW_SOUND_FUNCTIONS(LORROW_BIND_SOUND)
#undef LORROW_BIND_SOUND
    return true;
}

// One export's address, Sound_Stop, stands for the whole table.
bool IsSoundLibraryLoaded(const SoundLibraryApi& api) {
    return platform::IsLoadedExport(reinterpret_cast<const void*>(api.Sound_Stop), "Sound_Stop");
}

int32_t SoundSlot::SoundNumber() const {
    return SoundSlotPool::FirstNumber + Index;
}

bool SoundSlot::Play() const {
    return Pool->Play(SoundNumber());
}

SoundSlot* SoundSlotPool::Allocate() {
    // Sweeping first makes numbers whose sound has ended since available to this very request.
    Sweep();
    for (int32_t index = 0; index < Size; ++index) {
        if (states_[index] != SoundSlotState::Free) continue;
        states_[index] = SoundSlotState::InUse;
        // The record is on the heap and belongs to the caller; the pool keeps only the state.
        return new SoundSlot{index, this};
    }
    return nullptr;
}

void SoundSlotPool::Free(int32_t index) {
    if (index < 0 || index >= Size) return;
    const int32_t number = FirstNumber + index;
    if (IsPlaying(number)) {
        // The number stays taken until a later Sweep finds the sound ended, so it cannot be lent
        // out while still heard.
        states_[index] = SoundSlotState::ReleaseAfterPlay;
        return;
    }
    Stop(number);
    Unprepare(number);
    states_[index] = SoundSlotState::Free;
}

bool SoundSlotPool::Sweep() {
    for (int32_t index = 0; index < Size; ++index) {
        if (states_[index] != SoundSlotState::ReleaseAfterPlay) continue;
        const int32_t number = FirstNumber + index;
        if (IsPlaying(number)) continue;
        Stop(number);
        Unprepare(number);
        states_[index] = SoundSlotState::Free;
    }
    return true;
}

void SoundSlotPool::Prepare(const SoundSlot& slot, int32_t soundNumber) {
    if (api_.Sound_Prepare) api_.Sound_Prepare(slot.SoundNumber(), soundNumber);
}

bool SoundSlotPool::PrepareFromMemory(const SoundSlot& slot, const void* image, int32_t size) {
    return api_.Sound_PrepareFromMemory && api_.Sound_PrepareFromMemory(slot.SoundNumber(), image, size) != 0;
}

bool SoundSlotPool::Play(int32_t number) {
    return api_.Sound_Play && api_.Sound_Play(number) != 0;
}

void SoundSlotPool::Stop(int32_t number) {
    if (api_.Sound_Stop) api_.Sound_Stop(number);
}

// Without the library nothing counts as playing, so Free then releases a slot immediately.
bool SoundSlotPool::IsPlaying(int32_t number) {
    return api_.Sound_IsPlay && api_.Sound_IsPlay(number) != 0;
}

void SoundSlotPool::Unprepare(int32_t number) {
    if (api_.Sound_Unprepare) api_.Sound_Unprepare(number);
}

void FreeSoundSlot(SoundSlot*& slot) {
    if (!slot) return;
    // The pool is reached through the record, so this has to happen before the delete.
    slot->Pool->Free(slot->Index);
    delete slot;
    slot = nullptr;
}
