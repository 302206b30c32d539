// MotionSoundPlayer: the sounds of a running motion, prepared at its start.
#pragma once

#include "MotionKeyList.h"
#include "SoundSlotPool.h"

#include <vector>

struct MotionSoundEntry {
    int32_t SoundNumber;
    int32_t Time;
    SoundSlot* Slot; // owned; null when the pool had no free number
    bool Played;
};

class MotionSoundPlayer {
  public:
    explicit MotionSoundPlayer(SoundSlotPool& pool) : pool_(pool) {}
    MotionSoundPlayer(const MotionSoundPlayer&) = delete;
    MotionSoundPlayer& operator=(const MotionSoundPlayer&) = delete;
    ~MotionSoundPlayer() { Clear(); }

    // One prepared entry per sound key, in the keys' (sorted) order.
    void Prepare(const IntKeyList& soundKeys);
    // Starts every unplayed entry whose time has come; one that fails to start is tried
    // again at the next call.
    void PlayDue(int32_t motionTime);
    // The slots go back to the pool (a sound still playing ends on its own).
    void Clear();
    const std::vector<MotionSoundEntry>& Entries() const { return entries_; }

  private:
    SoundSlotPool& pool_;
    std::vector<MotionSoundEntry> entries_;
};
