// SpriteKind: what the kinds without a thumbnail mode share: their type code and a count;
// OneSpriteKind: a kind drawn by one engine sprite, which most of the calls go straight to.
#pragma once

#include "ISprite.h"
#include "RefCounted.h"
#include "SpriteRef.h"

template <class Derived, SpriteType Type> class SpriteKind : public CRefCounted<ISprite, Derived> {
  public:
    static constexpr SpriteType kType = Type;

    SpriteType GetType() override { return Type; }
    void Update(int32_t) override {}
    bool SetThumbnailReductionSize(int32_t) override { return true; }
    bool SetThumbnailMode(bool) override { return true; }
};

template <class Derived, SpriteType Type> class OneSpriteKind : public SpriteKind<Derived, Type> {
  public:
    explicit OneSpriteKind(EngineBindings& bindings) : handle_(bindings) {}

    void SetZ(int32_t z) override { handle_.SetZ(z); }
    void SetShow(bool show) override { handle_.SetShow(show); }
    void SetAlpha(int32_t alpha) override { handle_.SetAlpha(alpha); }
    void SetDrawFilter(int32_t method) override { handle_.SetDrawFilter(method); }
    void SetAlphaClipperSpriteNumber(int32_t spriteNumber) override { handle_.SetAlphaClipperSpriteNumber(spriteNumber); }
    bool IsExist() override { return handle_.Holds(); }
    int32_t GetSpriteNumber() override { return handle_.SpriteNumber(); }
    bool IsPtIn(int32_t x, int32_t y, bool pixelDecide) override { return handle_.IsPtIn(x, y, pixelDecide); }

  protected:
    SpriteRef handle_;
};
