// CCGSprite: a state slot showing one CG, placed plainly, as a thumbnail or in 3D.
#pragma once

#include "ISprite.h"
#include "PartsProjection.h"
#include "RefCounted.h"
#include "SpriteRef.h"

class CCGSprite final : public CRefCounted<ISprite, CCGSprite> {
  public:
    static constexpr SpriteType kType = SpriteType::CG;

    CCGSprite(EngineBindings& bindings, const PartsProjection& projection)
        : projection_(projection), thumbnails_(bindings.thumbnails), handle_(bindings) {}

    // The same CG and type as stored: true at once. CG 0 or less drops the engine
    // sprite. A failure keeps the stored CG and type (the engine sprite may already show
    // the new plain CG). Thumbnail mode is applied only by the next SetThumbnailMode.
    bool SetCG(int32_t cgNumber, int32_t cgType);
    int32_t CGNumber() const { return cgNumber_; }
    int32_t CGType() const { return cgType_; }

    SpriteType GetType() override { return kType; }
    void SetPos(int32_t x, int32_t y, int32_t originPosMode, float magX, float magY, float rotateX, float rotateY,
                float rotateZ) override;
    void SetZ(int32_t z) override { handle_.SetZ(z); }
    void SetShow(bool show) override { handle_.SetShow(show); }
    void SetAlpha(int32_t alpha) override { handle_.SetAlpha(alpha); }
    void SetDrawFilter(int32_t method) override { handle_.SetDrawFilter(method); }
    void SetAlphaClipperSpriteNumber(int32_t spriteNumber) override { handle_.SetAlphaClipperSpriteNumber(spriteNumber); }
    bool IsExist() override { return handle_.Holds(); }
    int32_t GetSpriteNumber() override { return handle_.SpriteNumber(); }
    bool IsPtIn(int32_t x, int32_t y, bool pixelDecide) override { return handle_.IsPtIn(x, y, pixelDecide); }
    void Update(int32_t) override {}
    bool SetThumbnailReductionSize(int32_t size) override {
        reductionSize_ = size;
        return true;
    }
    bool SetThumbnailMode(bool on) override;

  private:
    void PlaceAsThumbnail(int32_t x, int32_t y, int32_t mode);

    const PartsProjection& projection_;
    const SaveThumbnailCGTable& thumbnails_;
    SpriteRef handle_;
    int32_t cgNumber_ = 0;
    int32_t cgType_ = 0;
    int32_t reductionSize_ = 0;
    bool thumbnailMode_ = false;
};
