// CHGaugeSprite and CVGaugeSprite: a CG cut to a rate, filling from the left or the bottom.
#pragma once

#include "PartsProjection.h"
#include "SpriteKind.h"

enum class GaugeDirection { Horizontal, Vertical };

template <GaugeDirection Direction>
class CGaugeSprite final
    : public OneSpriteKind<CGaugeSprite<Direction>,
                           Direction == GaugeDirection::Horizontal ? SpriteType::HGauge : SpriteType::VGauge> {
  public:
    CGaugeSprite(EngineBindings& bindings, const PartsProjection&) : CGaugeSprite::OneSpriteKind(bindings) {}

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
    void SaveState(CellWriter& cells) override;
    bool LoadState(CellReader& cells) override;

  private:
    using CGaugeSprite::OneSpriteKind::handle_;
    int32_t cgNumber_ = 0;
};

using CHGaugeSprite = CGaugeSprite<GaugeDirection::Horizontal>;
using CVGaugeSprite = CGaugeSprite<GaugeDirection::Vertical>;

extern template class CGaugeSprite<GaugeDirection::Horizontal>;
extern template class CGaugeSprite<GaugeDirection::Vertical>;
