// SoundSlotPool: the sound numbers 1000 to 1255 of the sound engine, lent to the GUI's sounds.
#pragma once

#include <array>
#include <cstdint>

// The sound engine's six exports, in binding order.
#define LORROW_SOUND_FUNCTIONS(X)                                          \
    X(Sound_Prepare, int32_t, (int32_t number, int32_t soundNumber))       \
    X(Sound_PrepareFromMemory, int32_t, (int32_t number, const void* data, int32_t size)) \
    X(Sound_Unprepare, int32_t, (int32_t number))                          \
    X(Sound_Play, int32_t, (int32_t number))                               \
    X(Sound_Stop, int32_t, (int32_t number))                               \
    X(Sound_IsPlay, int32_t, (int32_t number))

struct SoundLibraryApi {
#define LORROW_SOUND_ENTRY(name, result, parameters) result(*name) parameters = nullptr;
    LORROW_SOUND_FUNCTIONS(LORROW_SOUND_ENTRY)
#undef LORROW_SOUND_ENTRY
};

// Fills the table from the loaded module "Mossbell.dll"; false when it is not loaded or
// at the first missing export.
bool BindSoundLibrary(SoundLibraryApi& api);
// Whether the module the table was filled from is still loaded.
bool IsSoundLibraryLoaded(const SoundLibraryApi& api);

enum class SoundSlotState : int32_t { Free = 0, InUse = 1, ReleaseAfterPlay = 2 };

class SoundSlotPool;

// One lent number. The owner frees it with SoundSlotPool::Free(Index) and deletes it;
// FreeSoundSlot does both.
struct SoundSlot {
    int32_t Index;
    SoundSlotPool* Pool;

    int32_t SoundNumber() const;
    // Sound_Play on the number; true when it started.
    bool Play() const;
};

class SoundSlotPool {
  public:
    static constexpr int32_t FirstNumber = 1000;
    static constexpr int32_t Size = 256;

    SoundLibraryApi& Api() { return api_; }

    // The lowest free slot after a sweep, InUse; null when all are taken.
    SoundSlot* Allocate();
    // A slot whose sound still plays is released when it has ended; others at once.
    void Free(int32_t index);
    // Releases the slots whose deferred sound has ended. Always true.
    bool Sweep();
    SoundSlotState State(int32_t index) const { return states_[index]; }

    // The calls the owners make on their numbers; nothing while the library is unbound.
    void Prepare(const SoundSlot& slot, int32_t soundNumber);
    // A RIFF WAVE image in memory prepared under the slot's number; true when the library took it.
    bool PrepareFromMemory(const SoundSlot& slot, const void* image, int32_t size);
    bool Play(int32_t number);
    void Stop(int32_t number);

  private:
    bool IsPlaying(int32_t number);
    void Unprepare(int32_t number);

    SoundLibraryApi api_;
    std::array<SoundSlotState, Size> states_{};
};

// Frees the slot in its pool and deletes the record; the pointer becomes null.
void FreeSoundSlot(SoundSlot*& slot);
