// CRectangleDetectionSprite: an invisible rectangle that only answers hit tests.
#pragma once

#include "PartsProjection.h"
#include "SavedCells.h"
#include "SpriteKind.h"
#include "SpriteRef.h"

class CRectangleDetectionSprite final : public SpriteKind<CRectangleDetectionSprite, SpriteType::RectangleDetection> {
  public:
    CRectangleDetectionSprite(EngineBindings&, const PartsProjection&) {}

    int32_t Width = 0;
    int32_t Height = 0;

    // Keeps the position only; the anchor does not apply.
    void SetPos(int32_t x, int32_t y, int32_t, float, float, float, float, float) override {
        x_ = x;
        y_ = y;
    }
    void SetZ(int32_t) override {}
    void SetShow(bool) override {}
    void SetAlpha(int32_t) override {}
    void SetDrawFilter(int32_t) override {}
    void SetAlphaClipperSpriteNumber(int32_t) override {}
    // Counts as existing, so the slot is the one shown.
    bool IsExist() override { return true; }
    int32_t GetSpriteNumber() override { return -1; }
    bool IsPtIn(int32_t x, int32_t y, bool) override {
        return x >= x_ && x < int64_t{x_} + Width && y >= y_ && y < int64_t{y_} + Height;
    }
    void SaveState(CellWriter& cells) override {
        cells.WriteIntCell(Width);
        cells.WriteIntCell(Height);
    }
    bool LoadState(CellReader& cells) override { return cells.ReadTwoIntCells(Width, Height); }

  private:
    int32_t x_ = 0;
    int32_t y_ = 0;
};
