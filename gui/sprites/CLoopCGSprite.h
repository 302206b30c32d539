// CLoopCGSprite: a run of CGs shown in turn, one engine sprite per CG or one whose CG advances.
#pragma once

#include "PartsProjection.h"
#include "SpriteKind.h"
#include "SpriteRef.h"

class CLoopCGSprite final : public SpriteKind<CLoopCGSprite, SpriteType::LoopCG> {
  public:
    CLoopCGSprite(EngineBindings& bindings, const PartsProjection&) : api_(bindings.sprite), handles_(bindings) {}

    // Replaces the run and restarts it. A CG that cannot be attached fails, keeping the
    // old fields and the handles made so far.
    bool SetLoopCG(int32_t firstCGNumber, int32_t numberOfCG, int32_t frameTime);
    int32_t CurrentIndex() const { return currentIndex_; }
    int32_t CGOffset() const { return cgOffset_; }

    void SetPos(int32_t x, int32_t y, int32_t originPosMode, float, float, float, float, float) override;
    void SetZ(int32_t z) override { handles_.SetZ(z); }
    void SetShow(bool show) override;
    void SetAlpha(int32_t alpha) override { handles_.SetAlpha(alpha); }
    void SetDrawFilter(int32_t method) override { handles_.SetDrawFilter(method); }
    void SetAlphaClipperSpriteNumber(int32_t spriteNumber) override { handles_.SetAlphaClipperSpriteNumber(spriteNumber); }
    bool IsExist() override;
    int32_t GetSpriteNumber() override;
    bool IsPtIn(int32_t x, int32_t y, bool pixelDecide) override;
    // Steps through the run by whole frame times, carrying the rest; the first call
    // after SetLoopCG only arms the clock.
    void Update(int32_t passedTime) override;
    // The run's three numbers; loading sets the run again, so it restarts.
    void SaveState(CellWriter& cells) override;
    bool LoadState(CellReader& cells) override;

  private:
    bool HasCurrent() const { return static_cast<size_t>(currentIndex_) < handles_.Size(); }

    const SpriteEngineApi& api_;
    SpriteRefList handles_;
    int32_t firstCGNumber_ = 0;
    int32_t numberOfCG_ = 0;
    int32_t frameTime_ = 0;
    bool singleSprite_ = false;
    int32_t cgOffset_ = 0;
    bool skipFirstUpdate_ = true;
    int32_t timeRemainder_ = 0;
    int32_t currentIndex_ = 0;
};
