// CPartsList: every part by number, the passes over them, and the motion's sounds.
#pragma once

#include "CParts.h"
#include "MotionSoundPlayer.h"

#include <map>

class CPartsList final : public CRefCounted<IInterface, CPartsList> {
  public:
    // Parts from this number up survive ReleaseAllPartsWithoutSystem.
    static constexpr int32_t SystemPartsNumber = 1000000000;

    explicit CPartsList(EngineBindings& bindings) : bindings_(bindings), soundPlayer_(bindings.sounds) {}
    CPartsList(const CPartsList&) = delete;
    CPartsList& operator=(const CPartsList&) = delete;
    ~CPartsList() { ReleaseAllParts(); }

    // Null for numbers <= 0; otherwise the part, created with its defaults when missing.
    CParts* GetParts(int32_t partsNumber);
    // The part if it exists; creates nothing.
    CParts* FindParts(int32_t partsNumber) const;
    // Whether making `parentNumber` the parent of `partsNumber` would make the part its
    // own ancestor. Looks only at existing parts.
    bool WouldCloseCycle(int32_t partsNumber, int32_t parentNumber) const;
    CCGSprite* GetCGSprite(int32_t partsNumber, int32_t state);

    void ReleaseParts(int32_t partsNumber);
    void ReleaseAllParts();
    void ReleaseAllPartsWithoutSystem();

    // Each part's operation of the same name, in ascending part number. A part that a
    // pass creates (a missing parent or link) is visited in the same pass only when its
    // number lies above the current one.
    void UpdateTime(int32_t passedTime);
    void UpdateMotion(int32_t motionTime);
    void UpdateDisplay(bool messageWindowShow);
    void UpdateClick(int32_t x, int32_t y, bool button, ClickNumbers& numbers, bool messageWindowShow);
    void UpdateStateByParent(bool messageWindowShow);
    void UpdateOnCursorShowLink(bool messageWindowShow);

    // Stop at the first part that fails; later parts are left as they were.
    bool SetThumbnailReductionSize(int32_t size);
    bool SetThumbnailMode(bool on);

    // The motion's end: the latest key of any part or the latest sound, at least 0.
    int32_t BeginMotion();
    void EndMotion();
    void AddMotionSound(int32_t soundNumber, int32_t beginTime);
    bool BeginClick();
    bool EndClick();

    // The parts section of the saved state: the count, then each part's number and record
    // in ascending number. Load builds the stored parts aside and only when every one
    // was read and no chain of parents comes round on itself replaces the list's parts
    // with them; otherwise the list stays as it was.
    void Save(CellWriter& cells);
    bool Load(CellReader& cells);

    size_t Count() const { return parts_.size(); }
    const MotionSoundPlayer& SoundPlayer() const { return soundPlayer_; }

  private:
    template <class Visit> void ForEachPart(Visit visit) {
        for (auto it = parts_.begin(); it != parts_.end(); ++it)
            visit(*it->second);
    }

    EngineBindings& bindings_;
    std::map<int32_t, CParts*> parts_;
    IntKeyList motionSoundKeys_;
    MotionSoundPlayer soundPlayer_;
};
