// CNumeralSprite: a number drawn from digit, minus and comma glyph CGs.
#pragma once

#include "PartsProjection.h"
#include "SpriteKind.h"
#include "SpriteRef.h"

#include <vector>

class CNumeralSprite final : public SpriteKind<CNumeralSprite, SpriteType::Numeral> {
  public:
    static constexpr int32_t kMinusGlyph = 10;
    static constexpr int32_t kCommaGlyph = 11;

    CNumeralSprite(EngineBindings& bindings, const PartsProjection&) : glyphs_(bindings) {}

    // Glyph g is CG cgNumber + g. Takes effect at the next rebuild.
    void SetCG(int32_t cgNumber);
    // All glyphs cut side by side from one CG with these widths. Takes effect at the next rebuild.
    void SetLinkedCG(int32_t cgNumber, const std::vector<int32_t>& widths);
    // Drops the glyphs and makes those of Number.
    void Rebuild();
    // The glyph indices left to right.
    std::vector<int32_t> MakeGlyphList() const;
    int32_t TotalWidth() const { return totalWidth_; }
    int32_t Height() const { return height_; }

    int32_t Number = 0;
    bool ShowComma = false;
    int32_t Space = 0;

    void SetPos(int32_t x, int32_t y, int32_t originPosMode, float, float, float, float, float) override;
    void SetZ(int32_t z) override { glyphs_.SetZ(z); }
    void SetShow(bool show) override { glyphs_.SetShow(show); }
    void SetAlpha(int32_t alpha) override { glyphs_.SetAlpha(alpha); }
    void SetDrawFilter(int32_t method) override { glyphs_.SetDrawFilter(method); }
    void SetAlphaClipperSpriteNumber(int32_t spriteNumber) override { glyphs_.SetAlphaClipperSpriteNumber(spriteNumber); }
    bool IsExist() override { return !glyphs_.IsEmpty(); }
    int32_t GetSpriteNumber() override { return -1; }
    // The rectangle of the whole number from its first glyph's position.
    bool IsPtIn(int32_t x, int32_t y, bool pixelDecide) override;
    // All fields; loading restores them and then rebuilds the glyphs.
    void SaveState(CellWriter& cells) override;
    bool LoadState(CellReader& cells) override;

  private:
    int32_t cgNumber_ = 0;
    bool linked_ = false;
    std::vector<int32_t> widths_;
    SpriteRefList glyphs_;
    int32_t totalWidth_ = 0;
    int32_t height_ = 0;
};
