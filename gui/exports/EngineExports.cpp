// The exports of the engine's phases: Init, the frame, the click phase, the motion clock, thumbnails,
// the saved state.
#include "TheEngine.h"

// Passes the game's calls on to the engine that TheEngine() gives, keeping no state here. Init has
// to succeed before the frame and phase calls have any effect, and a phase must be ended before
// the other can begin. The thumbnail setters go straight to the parts list instead.
ORBISK_EXPORT bool Init() {
    return TheEngine().Init();
}

ORBISK_EXPORT void Update(int32_t PassedTime, bool MessageWindowShow) {
    TheEngine().Update(PassedTime, MessageWindowShow);
}

ORBISK_EXPORT void BeginClick() {
    TheEngine().BeginClick();
}

ORBISK_EXPORT void EndClick() {
    TheEngine().EndClick();
}

// EndClick resets the click numbers, so the game has to read this before it ends the phase.
ORBISK_EXPORT int32_t GetClickPartsNumber() {
    return TheEngine().GetClickPartsNumber();
}

ORBISK_EXPORT bool SetClickMissSoundNumber(int32_t SoundNumber) {
    return TheEngine().SetClickMissSoundNumber(SoundNumber);
}

ORBISK_EXPORT void BeginMotion() {
    TheEngine().BeginMotion();
}

ORBISK_EXPORT void EndMotion() {
    TheEngine().EndMotion();
}

ORBISK_EXPORT void SetMotionTime(int32_t MotionTime) {
    TheEngine().SetMotionTime(MotionTime);
}

ORBISK_EXPORT bool IsMotion() {
    return TheEngine().IsMotion();
}

ORBISK_EXPORT int32_t GetMotionEndTime() {
    return TheEngine().GetMotionEndTime();
}

ORBISK_EXPORT bool SetThumbnailReductionSize(int32_t ReductionSize) {
    CPartsList* parts = TheEngine().Parts();
    // False means either that there is no parts list yet or that the list refused the size.
    return parts && parts->SetThumbnailReductionSize(ReductionSize);
}

ORBISK_EXPORT bool SetThumbnailMode(bool ThumbnailMode) {
    CPartsList* parts = TheEngine().Parts();
    return parts && parts->SetThumbnailMode(ThumbnailMode);
}

ORBISK_EXPORT bool Save(IVMArray2* SaveData) {
    return TheEngine().Save(SaveData);
}

ORBISK_EXPORT bool Load(IVMArray2* SaveData) {
    return TheEngine().Load(SaveData);
}
