// The loop CG's run, its placement and its animation.
#include "CLoopCGSprite.h"

#include "Anchor.h"
#include "SavedCells.h"

bool CLoopCGSprite::SetLoopCG(int32_t first, int32_t count, int32_t frameTime) {
    // The old sprites go first, so even a failed call no longer shows the old run.
    handles_.DeleteAll();
    // Formats 3 and 5 hold their frames in one CG: one engine sprite changes its CG.
    const int32_t format = api_.CG_GetFormat(first);
    const bool single = format == 3 || format == 5;
    if (single) {
        if (!handles_.Append().SetCG(first)) {
            handles_.RemoveLast();
            return false;
        }
    } else {
        // A count of 0 or less makes no sprites and still succeeds; Update then returns early and
        // HasCurrent is false.
        for (int32_t i = 0; i < count; ++i) {
            SpriteRef& handle = handles_.Append();
            const int64_t cg = static_cast<int64_t>(first) + i;
            // A number below 1 leaves an empty handle that keeps its turn in the run. With first
            // -1 and count 4, indices 0 and 1 are empty and 2 and 3 show CGs 1 and 2.
            if (cg >= 1 && !handle.SetCG(static_cast<int32_t>(cg))) {
                handles_.RemoveLast();
                return false;
            }
        }
    }
    singleSprite_ = single;
    firstCGNumber_ = first;
    numberOfCG_ = count;
    frameTime_ = frameTime;
    cgOffset_ = 0;
    skipFirstUpdate_ = true;
    timeRemainder_ = 0;
    currentIndex_ = 0;
    return true;
}

void CLoopCGSprite::SetPos(int32_t x, int32_t y, int32_t mode, float, float, float, float, float) {
    for (size_t i = 0; i < handles_.Size(); ++i) {
        SpriteRef& handle = handles_[i];
        // Each CG is anchored by its own size, so frames of different sizes share the anchor
        // point.
        handle.SetPos(x + AnchorOffsetX(handle.GetWidth(), mode), y + AnchorOffsetY(handle.GetHeight(), mode));
    }
}

void CLoopCGSprite::SetShow(bool show) {
    // Only the current sprite is visible. Update changes the index without touching visibility, so
    // a step between sprites appears at the next SetShow.
    for (size_t i = 0; i < handles_.Size(); ++i)
        handles_[i].SetShow(show && static_cast<int32_t>(i) == currentIndex_);
}

bool CLoopCGSprite::IsExist() {
    for (size_t i = 0; i < handles_.Size(); ++i)
        if (handles_[i].Holds()) return true;
    return false;
}

int32_t CLoopCGSprite::GetSpriteNumber() {
    return HasCurrent() ? handles_[currentIndex_].SpriteNumber() : -1;
}

bool CLoopCGSprite::IsPtIn(int32_t x, int32_t y, bool pixelDecide) {
    return HasCurrent() && handles_[currentIndex_].IsPtIn(x, y, pixelDecide);
}

void CLoopCGSprite::Update(int32_t passedTime) {
    // This guards both divisors below, the frame time and the number of sprites.
    if (frameTime_ <= 0 || handles_.IsEmpty()) return;
    if (skipFirstUpdate_) {
        skipFirstUpdate_ = false;
        return;
    }
    // With a frame time of 100, a rest of 30 and 250 passed, the time is 280: two steps are taken
    // and 80 is carried over.
    const int64_t time = static_cast<int64_t>(passedTime) + timeRemainder_;
    timeRemainder_ = static_cast<int32_t>(time % frameTime_);
    const int64_t steps = time / frameTime_;
    if (singleSprite_) {
        // A run without CGs has no step to take: the CG stays where it is.
        if (steps > 0 && numberOfCG_ >= 1) {
            // Several steps at once wrap around: offset 3 plus 2 steps in a run of 4 gives offset
            // 1.
            cgOffset_ = static_cast<int32_t>((cgOffset_ + steps) % numberOfCG_);
            handles_[0].SetCG(firstCGNumber_ + cgOffset_);
        }
    } else {
        // Here the CGs stay attached and only the index moves.
        currentIndex_ = static_cast<int32_t>((currentIndex_ + steps) % static_cast<int64_t>(handles_.Size()));
    }
}

void CLoopCGSprite::SaveState(CellWriter& cells) {
    cells.WriteIntCell(firstCGNumber_);
    cells.WriteIntCell(numberOfCG_);
    cells.WriteIntCell(frameTime_);
}

bool CLoopCGSprite::LoadState(CellReader& cells) {
    int32_t first = 0, count = 0, frameTime = 0;
    // The reads come first in the chain, so short data never reaches SetLoopCG and the present run
    // goes on.
    return cells.ReadIntCell(first) && cells.ReadIntCell(count) && cells.ReadIntCell(frameTime) &&
           SetLoopCG(first, count, frameTime);
}
