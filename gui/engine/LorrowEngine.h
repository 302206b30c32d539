// LorrowEngine: the GUI engine's one state: phase, click numbers, motion clock, bindings, parts.
#pragma once

#include "CPartsList.h"
#include "EngineBindings.h"
#include "IVMArray.h"

enum class EngineState : int32_t { Normal = 1, Click = 2, Motion = 3 };

class LorrowEngine {
  public:
    LorrowEngine() = default;
    LorrowEngine(const LorrowEngine&) = delete;
    LorrowEngine& operator=(const LorrowEngine&) = delete;
    // The library's unload: the engine, the Flash archive, then the pool's deferred slots
    // are swept.
    ~LorrowEngine();

    // Releases everything, starts an empty parts list, binds the sprite engine and the
    // outside libraries (the first failure is shown and gives false) and reads the
    // save-thumbnail table (a failure there is shown and ignored).
    bool Init();
    // The first steps of Init without the binding, for callers that filled the bindings
    // themselves.
    void StartWithBindings();

    // The parts list once an Init has succeeded, else null: every part export, the
    // phases and Update do nothing without it.
    CPartsList* Parts() const { return ready_ ? partsList_ : nullptr; }
    EngineBindings& Bindings() { return bindings_; }

    void Update(int32_t passedTime, bool messageWindowShow);

    void BeginClick();
    void EndClick();
    int32_t GetClickPartsNumber() const { return numbers_.Clicked; }
    bool SetClickMissSoundNumber(int32_t soundNumber) {
        clickMissSoundNumber_ = soundNumber;
        return true;
    }

    void BeginMotion();
    void EndMotion();
    void SetMotionTime(int32_t motionTime);
    bool IsMotion() const { return state_ == EngineState::Motion && motionTime_ < motionEndTime_; }
    int32_t GetMotionEndTime() const { return motionEndTime_; }
    int32_t GetMotionTime() const { return motionTime_; }
    EngineState State() const { return state_; }
    int32_t PressedPartsNumber() const { return numbers_.Pressed; }

    // The whole state into the game's int array (its old contents go); false when the
    // array refuses to be allocated or filled.
    bool Save(IVMArray2* saveData);
    // The state back from the array. It is read whole first: a short, corrupt or foreign
    // array gives false and leaves the engine as it was. The phase is not part of it.
    bool Load(IVMArray2* saveData);

  private:
    void SaveEngine(CellWriter& cells);
    bool LoadEngine(CellReader& cells);
    void ReleaseEngine();
    bool Bind();
    void ProcessClick(bool messageWindowShow);

    EngineBindings bindings_;
    CPartsList* partsList_ = nullptr; // one reference
    bool ready_ = false;
    EngineState state_ = EngineState::Normal;
    ClickNumbers numbers_;
    bool buttonHeldAtBeginClick_ = false;
    int32_t clickMissSoundNumber_ = 0;
    SoundSlot* clickMissSoundSlot_ = nullptr;
    int32_t motionTime_ = 0;
    int32_t motionEndTime_ = 0;
};
