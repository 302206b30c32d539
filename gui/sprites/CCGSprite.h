// CCGSprite: a state slot showing one CG, placed plainly, as a thumbnail or in 3D.
#pragma once

#include "PartsProjection.h"
#include "SpriteKind.h"

class CCGSprite final : public OneSpriteKind<CCGSprite, SpriteType::CG> {
  public:
    CCGSprite(EngineBindings& bindings, const PartsProjection& projection)
        : OneSpriteKind(bindings), projection_(projection), thumbnails_(bindings.thumbnails) {}

    // The same CG and type as stored: true at once. CG 0 or less drops the engine
    // sprite. A failure keeps the stored CG and type (the engine sprite may already show
    // the new plain CG). Thumbnail mode is applied only by the next SetThumbnailMode.
    bool SetCG(int32_t cgNumber, int32_t cgType);
    int32_t CGNumber() const { return cgNumber_; }
    int32_t CGType() const { return cgType_; }

    void SetPos(int32_t x, int32_t y, int32_t originPosMode, float magX, float magY, float rotateX, float rotateY,
                float rotateZ) override;
    bool SetThumbnailReductionSize(int32_t size) override {
        reductionSize_ = size;
        return true;
    }
    bool SetThumbnailMode(bool on) override;
    void SaveState(CellWriter& cells) override;
    bool LoadState(CellReader& cells) override;

  private:
    void PlaceAsThumbnail(int32_t x, int32_t y, int32_t mode);

    const PartsProjection& projection_;
    const SaveThumbnailCGTable& thumbnails_;
    int32_t cgNumber_ = 0;
    int32_t cgType_ = 0;
    int32_t reductionSize_ = 0;
    bool thumbnailMode_ = false;
};
