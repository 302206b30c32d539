// The exports of a state slot's sprite of each kind: the slot is made to match the export's kind.
#include "TheEngine.h"

namespace {

// The slot's sprite of the export's kind, made to match; null without a part or for a
// state outside 0..3.
template <class Kind> Kind* SlotSprite(int32_t partsNumber, int32_t state, Kind* (CParts::*get)(int32_t)) {
    // The member pointer selects both the getter and the sprite type: passing &CParts::GetCGSprite
    // makes Kind CCGSprite, so the two cannot disagree.
    CParts* part = PartFor(partsNumber);
    return part ? (part->*get)(state) : nullptr;
}

// Runs `change` on the slot's sprite of that kind; false without one.
template <class Kind, class Change>
bool ChangeSlot(int32_t partsNumber, int32_t state, Kind* (CParts::*get)(int32_t), Change change) {
    Kind* sprite = SlotSprite(partsNumber, state, get);
    // The null test must stay first, as change takes a reference. After it, the result is whatever
    // change returns, so each export decides what counts as success.
    return sprite && change(*sprite);
}

} // namespace

ORBISK_EXPORT bool SetPartsCG(int32_t PartsNumber, int32_t CGNumber, int32_t CGType, int32_t State) {
    // False can mean a missing part, a bad state or a SetCG that failed; the caller cannot tell
    // which.
    return ChangeSlot(PartsNumber, State, &CParts::GetCGSprite,
                      [&](CCGSprite& sprite) { return sprite.SetCG(CGNumber, CGType); });
}

ORBISK_EXPORT int32_t GetPartsCGNumber(int32_t PartsNumber, int32_t State) {
    // Even this read goes through the matching getter, so asking for the CG number of a slot that
    // holds another kind turns it into a CG sprite. Query only slots meant to show a CG.
    CCGSprite* sprite = SlotSprite(PartsNumber, State, &CParts::GetCGSprite);
    return sprite ? sprite->CGNumber() : 0;
}

ORBISK_EXPORT bool SetLoopCG(int32_t PartsNumber, int32_t FirstCGNumber, int32_t NumberOfCG, int32_t FrameTime,
                             int32_t State) {
    // The result of SetLoopCG is passed back, and the run and frame time are not checked here.
    return ChangeSlot(PartsNumber, State, &CParts::GetLoopCGSprite, [&](CLoopCGSprite& sprite) {
        return sprite.SetLoopCG(FirstCGNumber, NumberOfCG, FrameTime);
    });
}

// The CG and the rate of a gauge are set by separate calls, which must name the same State to
// reach the same sprite.
ORBISK_EXPORT bool SetHGaugeCG(int32_t PartsNumber, int32_t CGNumber, int32_t State) {
    return ChangeSlot(PartsNumber, State, &CParts::GetHGaugeSprite,
                      [&](CHGaugeSprite& sprite) { return sprite.SetCG(CGNumber); });
}

ORBISK_EXPORT bool SetHGaugeRate(int32_t PartsNumber, int32_t Numerator, int32_t Denominator, int32_t State) {
    return ChangeSlot(PartsNumber, State, &CParts::GetHGaugeSprite, [&](CHGaugeSprite& sprite) {
        // Floats hold integers exactly only up to 16777216, so 16777217 is passed on as 16777216.
        // The result is true once the slot has a gauge, whatever the rate.
        sprite.SetRate(static_cast<float>(Numerator), static_cast<float>(Denominator));
        return true;
    });
}

// Horizontal and vertical gauges are different kinds, so calling this on a slot with a horizontal
// gauge replaces that kind; one state cannot hold both.
ORBISK_EXPORT bool SetVGaugeCG(int32_t PartsNumber, int32_t CGNumber, int32_t State) {
    return ChangeSlot(PartsNumber, State, &CParts::GetVGaugeSprite,
                      [&](CVGaugeSprite& sprite) { return sprite.SetCG(CGNumber); });
}

ORBISK_EXPORT bool SetVGaugeRate(int32_t PartsNumber, int32_t Numerator, int32_t Denominator, int32_t State) {
    return ChangeSlot(PartsNumber, State, &CParts::GetVGaugeSprite, [&](CVGaugeSprite& sprite) {
        sprite.SetRate(static_cast<float>(Numerator), static_cast<float>(Denominator));
        return true;
    });
}

ORBISK_EXPORT bool SetNumeralCG(int32_t PartsNumber, int32_t CGNumber, int32_t State) {
    return ChangeSlot(PartsNumber, State, &CParts::GetNumeralSprite, [&](CNumeralSprite& sprite) {
        // Nothing from SetCG is passed back here, so true says only that the slot has a numeral
        // sprite, unlike the gauge CG setters.
        sprite.SetCG(CGNumber);
        return true;
    });
}

ORBISK_EXPORT bool SetNumeralLinkedCGNumberWidthWidthList(int32_t PartsNumber, int32_t CGNumber, int32_t Width0,
                                                          int32_t Width1, int32_t Width2, int32_t Width3,
                                                          int32_t Width4, int32_t Width5, int32_t Width6,
                                                          int32_t Width7, int32_t Width8, int32_t Width9,
                                                          int32_t Width10, int32_t Width11, int32_t State) {
    return ChangeSlot(PartsNumber, State, &CParts::GetNumeralSprite, [&](CNumeralSprite& sprite) {
        // The twelve widths are passed on by position, Width0 first, so their order must stay the
        // same as in the parameter list.
        sprite.SetLinkedCG(CGNumber,
                           {Width0, Width1, Width2, Width3, Width4, Width5, Width6, Width7, Width8, Width9, Width10, Width11});
        return true;
    });
}

ORBISK_EXPORT bool SetNumeralNumber(int32_t PartsNumber, int32_t Number, int32_t State) {
    return ChangeSlot(PartsNumber, State, &CParts::GetNumeralSprite, [&](CNumeralSprite& sprite) {
        sprite.Number = Number;
        // Has to follow the assignment, so that the rebuild works from the new number.
        sprite.Rebuild();
        return true;
    });
}

ORBISK_EXPORT bool SetNumeralShowComma(int32_t PartsNumber, bool ShowComma, int32_t State) {
    return ChangeSlot(PartsNumber, State, &CParts::GetNumeralSprite, [&](CNumeralSprite& sprite) {
        // Only the flag is stored; unlike SetNumeralNumber, this export does not call Rebuild, and
        // neither does SetNumeralSpace.
        sprite.ShowComma = ShowComma;
        return true;
    });
}

ORBISK_EXPORT bool SetNumeralSpace(int32_t PartsNumber, int32_t Space, int32_t State) {
    return ChangeSlot(PartsNumber, State, &CParts::GetNumeralSprite, [&](CNumeralSprite& sprite) {
        sprite.Space = Space;
        return true;
    });
}

ORBISK_EXPORT bool SetPartsRectangleDetectionSize(int32_t PartsNumber, int32_t Width, int32_t Height, int32_t State) {
    // Width and height belong to the state's own sprite, so each state can have a detection area
    // of a different size.
    return ChangeSlot(PartsNumber, State, &CParts::GetRectangleDetectionSprite, [&](CRectangleDetectionSprite& sprite) {
        sprite.Width = Width;
        sprite.Height = Height;
        return true;
    });
}

ORBISK_EXPORT bool SetPartsFlash(int32_t PartsNumber, IString* FileName, int32_t State) {
    // The game's string is turned into a std::string before the slot is looked up, and the lambda
    // then uses that local by reference.
    const std::string name = StringArgument(FileName);
    return ChangeSlot(PartsNumber, State, &CParts::GetFlashSprite, [&](CFlashSprite& sprite) { return sprite.Load(name); });
}

// True whenever the slot has a Flash sprite, whatever the load gave.
ORBISK_EXPORT bool SetPartsFlashAndStop(int32_t PartsNumber, IString* FileName, int32_t State) {
    const std::string name = StringArgument(FileName);
    return ChangeSlot(PartsNumber, State, &CParts::GetFlashSprite, [&](CFlashSprite& sprite) {
        // The load comes first and the stop after it, so that sounds or playback started by
        // loading do not go on. The result of Load is dropped on purpose: true stands for the
        // sprite's existence.
        sprite.Load(name);
        sprite.StopSounds();
        sprite.Paused = true;
        return true;
    });
}

ORBISK_EXPORT bool IsPartsFlashEnd(int32_t PartsNumber, int32_t State) {
    CFlashSprite* sprite = SlotSprite(PartsNumber, State, &CParts::GetFlashSprite);
    // Without a sprite the answer is true, so a game loop that waits for the end does not wait
    // forever on a part that is gone.
    return !sprite || sprite->IsFinished();
}

ORBISK_EXPORT int32_t GetPartsFlashCurrentFrameNumber(int32_t PartsNumber, int32_t State) {
    CFlashSprite* sprite = SlotSprite(PartsNumber, State, &CParts::GetFlashSprite);
    // The number comes from the sprite's NextFrame(). 0 is also the answer when there is no
    // sprite.
    return sprite ? sprite->NextFrame() : 0;
}

ORBISK_EXPORT int32_t GetPartsFlashEndFrame(int32_t PartsNumber, int32_t State) {
    CFlashSprite* sprite = SlotSprite(PartsNumber, State, &CParts::GetFlashSprite);
    return sprite ? sprite->GetEndFrame() : 0;
}

ORBISK_EXPORT bool BackPartsFlashBeginFrame(int32_t PartsNumber, int32_t State) {
    // Paused is not changed by this export itself, so use StartPartsFlash to clear a pause.
    return ChangeSlot(PartsNumber, State, &CParts::GetFlashSprite, [](CFlashSprite& sprite) { return sprite.Rewind(); });
}

ORBISK_EXPORT bool StepPartsFlashFinalFrame(int32_t PartsNumber, int32_t State) {
    return ChangeSlot(PartsNumber, State, &CParts::GetFlashSprite,
                      [](CFlashSprite& sprite) { return sprite.StepToEnd(); });
}

ORBISK_EXPORT bool StopPartsFlash(int32_t PartsNumber, int32_t State) {
    return ChangeSlot(PartsNumber, State, &CParts::GetFlashSprite, [](CFlashSprite& sprite) {
        // Pausing is a flag on the sprite, so the sounds are stopped by a call of their own.
        sprite.StopSounds();
        sprite.Paused = true;
        return true;
    });
}

ORBISK_EXPORT bool StartPartsFlash(int32_t PartsNumber, int32_t State) {
    return ChangeSlot(PartsNumber, State, &CParts::GetFlashSprite, [](CFlashSprite& sprite) {
        // Only lifts the pause; the sounds that StopPartsFlash stopped are not started again here.
        sprite.Paused = false;
        return true;
    });
}

ORBISK_EXPORT bool GoFramePartsFlash(int32_t PartsNumber, int32_t FrameNumber, int32_t State) {
    // FrameNumber is not checked here; GoFrame judges it, and its answer becomes the result.
    return ChangeSlot(PartsNumber, State, &CParts::GetFlashSprite,
                      [&](CFlashSprite& sprite) { return sprite.GoFrame(FrameNumber); });
}
