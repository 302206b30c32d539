// SpriteKind: what the kinds without a thumbnail mode share: their type code and a count.
#pragma once

#include "ISprite.h"
#include "RefCounted.h"

template <class Derived, SpriteType Type> class SpriteKind : public CRefCounted<ISprite, Derived> {
  public:
    static constexpr SpriteType kType = Type;

    SpriteType GetType() override { return Type; }
    void Update(int32_t) override {}
    bool SetThumbnailReductionSize(int32_t) override { return true; }
    bool SetThumbnailMode(bool) override { return true; }
};
