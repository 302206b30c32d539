// Preparing, playing and releasing the motion's sounds.
#include "MotionSoundPlayer.h"

// Gives each sound key an entry with a pool slot, starts the entries as the motion time reaches
// them and returns the slots at the end. Prepare must come before PlayDue and drops the previous
// motion's entries first.
void MotionSoundPlayer::Prepare(const IntKeyList& soundKeys) {
    Clear();
    for (const MotionKey<int32_t>& key : soundKeys.Keys()) {
        MotionSoundEntry entry{key.Begin, key.BeginTime, pool_.Allocate(), false};
        // Without a slot the entry stays listed, but PlayDue passes over it.
        if (entry.Slot) pool_.Prepare(*entry.Slot, entry.SoundNumber);
        entries_.push_back(entry);
    }
}

void MotionSoundPlayer::PlayDue(int32_t motionTime) {
    for (MotionSoundEntry& entry : entries_)
        if (!entry.Played && entry.Time <= motionTime && entry.Slot) entry.Played = entry.Slot->Play();
}

void MotionSoundPlayer::Clear() {
    for (MotionSoundEntry& entry : entries_)
        FreeSoundSlot(entry.Slot);
    entries_.clear();
}
