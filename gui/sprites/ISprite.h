// ISprite: what a part's state slot holds; every sprite kind is driven through it.
#pragma once

#include "Interface.h"

#include <cstdint>

class CellReader;
class CellWriter;

// The kind code, also the kind of a saved slot record.
enum class SpriteType : int32_t {
    CG = 1,
    LoopCG = 2,
    Text = 3,
    HGauge = 4,
    VGauge = 5,
    Numeral = 6,
    RectangleDetection = 7,
    Flash = 8,
};

// Heap objects with a count that starts at 1; at 0 a sprite deletes its engine sprites
// and itself. Every operation does nothing while the sprite holds no engine sprite.
class ISprite : public IInterface {
  public:
    virtual SpriteType GetType() = 0;
    // Places the sprite with its anchor point at (x, y), magnified and rotated (degrees).
    virtual void SetPos(int32_t x, int32_t y, int32_t originPosMode, float magX, float magY, float rotateX,
                        float rotateY, float rotateZ) = 0;
    virtual void SetZ(int32_t z) = 0;
    virtual void SetShow(bool show) = 0;
    virtual void SetAlpha(int32_t alpha) = 0;
    virtual void SetDrawFilter(int32_t method) = 0;
    virtual void SetAlphaClipperSpriteNumber(int32_t spriteNumber) = 0; // -1 none
    // The sprite has something to show: decides which slot a part shows.
    virtual bool IsExist() = 0;
    // The engine sprite that can clip other parts by alpha, -1 none.
    virtual int32_t GetSpriteNumber() = 0;
    // Hit test in screen pixels, per pixel or by rectangle.
    virtual bool IsPtIn(int32_t x, int32_t y, bool pixelDecide) = 0;
    virtual void Update(int32_t passedTime) = 0;
    virtual bool SetThumbnailReductionSize(int32_t size) = 0;
    virtual bool SetThumbnailMode(bool on) = 0;
    // The kind's record of the saved state (the type cell before it is the part's).
    virtual void SaveState(CellWriter& cells) = 0;
    // Reads the kind's record into a new sprite of the kind and applies it as the kind's
    // own setters would; false on a short or malformed record and when a setter fails.
    virtual bool LoadState(CellReader& cells) = 0;
};
