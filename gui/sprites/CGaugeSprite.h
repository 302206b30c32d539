// CHGaugeSprite and CVGaugeSprite: a CG cut to a rate, filling from the left or the bottom.
#pragma once

#include "PartsProjection.h"
#include "SpriteKind.h"
#include "SpriteRef.h"

enum class GaugeDirection { Horizontal, Vertical };

template <GaugeDirection Direction>
class CGaugeSprite final
    : public SpriteKind<CGaugeSprite<Direction>,
                        Direction == GaugeDirection::Horizontal ? SpriteType::HGauge : SpriteType::VGauge> {
  public:
    CGaugeSprite(EngineBindings& bindings, const PartsProjection&) : handle_(bindings) {}

    // An unchanged CG is accepted at once; otherwise the CG is kept only when it attaches.
    bool SetCG(int32_t cgNumber);
    void SetRate(float numerator, float denominator) {
        Numerator = numerator;
        Denominator = denominator;
    }
    int32_t CGNumber() const { return cgNumber_; }

    // Set by the rate export and the gauge motion keys.
    float Numerator = 100.0f;
    float Denominator = 100.0f;

    void SetPos(int32_t x, int32_t y, int32_t originPosMode, float, float, float, float, float) override;
    void SetZ(int32_t z) override { handle_.SetZ(z); }
    void SetShow(bool show) override { handle_.SetShow(show); }
    void SetAlpha(int32_t alpha) override { handle_.SetAlpha(alpha); }
    void SetDrawFilter(int32_t method) override { handle_.SetDrawFilter(method); }
    void SetAlphaClipperSpriteNumber(int32_t spriteNumber) override { handle_.SetAlphaClipperSpriteNumber(spriteNumber); }
    bool IsExist() override { return handle_.Holds(); }
    int32_t GetSpriteNumber() override { return handle_.SpriteNumber(); }
    bool IsPtIn(int32_t x, int32_t y, bool pixelDecide) override { return handle_.IsPtIn(x, y, pixelDecide); }

  private:
    SpriteRef handle_;
    int32_t cgNumber_ = 0;
};

using CHGaugeSprite = CGaugeSprite<GaugeDirection::Horizontal>;
using CVGaugeSprite = CGaugeSprite<GaugeDirection::Vertical>;

extern template class CGaugeSprite<GaugeDirection::Horizontal>;
extern template class CGaugeSprite<GaugeDirection::Vertical>;
