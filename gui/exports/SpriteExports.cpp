// The exports of a state slot's CG sprite.
#include "TheEngine.h"

ORBISK_EXPORT bool SetPartsCG(int32_t PartsNumber, int32_t CGNumber, int32_t CGType, int32_t State) {
    CParts* part = PartFor(PartsNumber);
    CCGSprite* sprite = part ? part->GetCGSprite(State) : nullptr;
    return sprite && sprite->SetCG(CGNumber, CGType);
}

ORBISK_EXPORT int32_t GetPartsCGNumber(int32_t PartsNumber, int32_t State) {
    CParts* part = PartFor(PartsNumber);
    CCGSprite* sprite = part ? part->GetCGSprite(State) : nullptr;
    return sprite ? sprite->CGNumber() : 0;
}
