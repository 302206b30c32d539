// The CG sprite's CG, its three placements and its thumbnail mode.
#include "CCGSprite.h"

#include "Anchor.h"
#include "Encoding.h"
#include "LibraryErrorBox.h"
#include "SavedCells.h"

#include <cmath>

namespace {

// A whole number of degrees that is not a multiple of a full turn.
bool IsPartialTurn(int32_t degrees) {
    // Negating in 64 bits keeps the most negative int32 in range. 720 and -360 give false, 90
    // gives true.
    return (degrees < 0 ? -static_cast<int64_t>(degrees) : degrees) % 360 != 0;
}

bool IsWholeTurn(float degrees) {
    const float whole = std::trunc(degrees);
    // Fractions, NaN and infinities end here. The bound is the largest float below 2^31, so the
    // cast that follows cannot overflow.
    if (whole != degrees || std::fabs(whole) > 2147483520.0f) return false;
    return !IsPartialTurn(static_cast<int32_t>(whole));
}

} // namespace

bool CCGSprite::SetCG(int32_t cgNumber, int32_t cgType) {
    if (cgNumber == cgNumber_ && cgType == cgType_) return true;
    if (cgNumber != 0) {
        if (!handle_.SetCGOfType(cgNumber, cgType, 0, 0)) return false;
    } else {
        handle_.Delete();
    }
    // The numbers change only after the engine took the CG. Were they set earlier, a retry after a
    // failure would match the first test and return true without attaching anything.
    cgNumber_ = cgNumber;
    cgType_ = cgType;
    return true;
}

void CCGSprite::SetPos(int32_t x, int32_t y, int32_t mode, float magX, float magY, float rotateX, float rotateY,
                       float rotateZ) {
    // Thumbnails ignore magnification and rotation.
    if (thumbnailMode_) {
        PlaceAsThumbnail(x, y, mode);
        return;
    }
    if (!handle_.Holds()) return;
    const int32_t width = handle_.GetWidth(), height = handle_.GetHeight();
    // Turns such as 360 or -720 count as unrotated and are placed by plain position. The transform
    // mode is set on both paths because the previous call may have taken the other one.
    if (magX == 1.0f && magY == 1.0f && IsWholeTurn(rotateX) && IsWholeTurn(rotateY) && IsWholeTurn(rotateZ)) {
        handle_.SetTransformMode(0);
        handle_.SetPos(x + AnchorOffsetX(width, mode), y + AnchorOffsetY(height, mode));
    } else if (width >= 1 && height >= 1) {
        // A CG without area is not projected and keeps its last placement.
        handle_.SetTransformMode(1);
        handle_.SetTransformPos(projection_.ProjectQuad(x, y, mode, width, height, magX, magY, rotateX, rotateY, rotateZ));
    }
}

void CCGSprite::PlaceAsThumbnail(int32_t x, int32_t y, int32_t mode) {
    handle_.SetTransformMode(0);
    // This also keeps a zero size out of the remainders below; the sprite is then left where it
    // was.
    if (reductionSize_ < 1) {
        LibraryErrorBox("%s", platform::SystemText("ReductionSizeが設定されないまま、サムネイルが作成されようとしました"));
        return;
    }
    // Both coordinates go to a multiple of the reduction size, toward zero.
    const int32_t left = x + AnchorOffsetX(handle_.GetWidth(), mode);
    const int32_t top = y + AnchorOffsetY(handle_.GetHeight(), mode);
    // With a reduction size of 4, a left of 103 becomes 100 and -7 becomes -4.
    handle_.SetPos(left - left % reductionSize_, top - top % reductionSize_);
}

bool CCGSprite::SetThumbnailMode(bool on) {
    // Set before any return, so SetPos follows the new mode even when no CG is set or no thumbnail
    // is found.
    thumbnailMode_ = on;
    if (cgNumber_ == 0) return true;
    // Attaches directly, since this class's SetCG would see unchanged numbers and do nothing.
    if (!on) return handle_.SetCGOfType(cgNumber_, cgType_, 0, 0);
    if (!thumbnails_.Contains(cgNumber_)) return true;
    const int32_t thumbnail = thumbnails_.Lookup(cgNumber_);
    // The size must be read before the thumbnail replaces the CG, as the stretch below needs the
    // old one.
    const int32_t height = handle_.GetHeight(), width = handle_.GetWidth();
    if (!handle_.SetCG(thumbnail)) return false;
    // The thumbnail takes the size of the CG it stands for.
    if (thumbnail > 0 && !handle_.StretchToSize(width, height)) return false;
    handle_.SetPos(0, 0);
    return true;
}

void CCGSprite::SaveState(CellWriter& cells) {
    // Placement, reduction size and thumbnail mode are not stored.
    cells.WriteIntCell(cgNumber_);
    cells.WriteIntCell(cgType_);
}

bool CCGSprite::LoadState(CellReader& cells) {
    int32_t cgNumber = 0, cgType = 0;
    return cells.ReadTwoIntCells(cgNumber, cgType) && SetCG(cgNumber, cgType);
}
