// The Flash side's services and sound numbers on the engine's bindings.
#include "FlashEnginePorts.h"

#include "LibraryErrorBox.h"

// Passes Flash messages to the engine's error box and lends out sounds of the shared pool by
// number. Allocate records each lent slot in lent_, Free and PrepareFromMemory find it there by
// its number, and the destructor frees the slots that were not handed back.
void FlashEngineServices::ShowMessage(const char* text) {
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    LibraryErrorBox("%s", text);
}

FlashSoundSlots::~FlashSoundSlots() {
    for (auto& [number, slot] : lent_)
        FreeSoundSlot(slot);
}

int32_t FlashSoundSlots::Allocate() {
    SoundSlot* slot = pool_.Allocate();
    if (!slot) return -1;
    lent_[slot->SoundNumber()] = slot;
    return slot->SoundNumber();
}

void FlashSoundSlots::Free(int32_t number) {
    const auto found = lent_.find(number);
    if (found == lent_.end()) return;
    FreeSoundSlot(found->second);
    lent_.erase(found);
}

bool FlashSoundSlots::PrepareFromMemory(int32_t number, const void* image, int32_t size) {
    const auto found = lent_.find(number);
    return found != lent_.end() && pool_.PrepareFromMemory(*found->second, image, size);
}
