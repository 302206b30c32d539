// The Flash sprite's display list: placements with their matrix, colour transform and
// blend mode, and the part's position, depth and shown flag handed to every object.
#include "CFlashSprite.h"

#include "Anchor.h"

#include <algorithm>
#include <array>

namespace {

// A placement through sprites may reach this many sprites deep, and make this many
// placements in all; past either it fails.
constexpr int32_t kMaxSpriteNesting = 32;
// The nesting limit alone would not bound the work: with two placements in each sprite, 32 levels
// could already ask for 2^32 placements.
constexpr int32_t kMaxPlacementsPerTag = 4096;

// A blend mode without a case here gives 0, so a tag that names one still replaces the draw method
// set before.
int32_t DrawMethodOf(uint8_t blendMode) {
    switch (blendMode) {
    case 3: return 2; // multiply
    case 4: return 3; // screen
    case 8: return 1; // add
    default: return 0;
    }
}

// An 8.8 factor applied to a full colour step, truncated toward zero.
int32_t ScaledStep(int32_t factor) {
    // 256 stands for 1.0 and gives 255; 128 gives 32640 / 256 = 127. The product is taken in 64
    // bits because a large factor times 255 can exceed 32 bits.
    return int32_t(int64_t(factor) * 255 / 256);
}

} // namespace

bool CFlashSprite::PlaceObject(const CSWFTagPlaceObject2& tag, int32_t depthOverride, int32_t nesting) {
    // Only the outermost call refills the budget; the nested calls made through AttachCharacter
    // share what is left of it.
    if (nesting == 0) placementsLeft_ = kMaxPlacementsPerTag;
    if (nesting > kMaxSpriteNesting || placementsLeft_-- <= 0) return false;
    // -1 means the tag's own depth. Placements inside a sprite get the depth of the outer
    // placement instead, so they all land on one object.
    const int32_t depth = depthOverride != -1 ? depthOverride : tag.Depth;
    const uint16_t key = uint16_t(depth);
    if (tag.HasCharacter) {
        // An object already at this depth is reused, and the new character is attached to it.
        auto& slot = displayList_[key];
        if (!slot) slot = std::make_unique<PlacedSpriteRef>(bindings_);
        const CSWFTag* character = characters_.FindCharacter(tag.CharacterId);
        if (!character || !AttachCharacter(*slot, *character, depth, nesting)) return false;
    }
    // A tag without a character changes the object already at its depth; if there is none, the tag
    // counts as done.
    const auto found = displayList_.find(key);
    if (found == displayList_.end()) return true;
    PlacedSpriteRef& object = *found->second;
    // This has to follow AttachCharacter, which sets the bounds that ApplyMatrix reads. For a
    // sprite the inner tags have run by now, so the outer matrix replaces theirs and is not
    // multiplied with them.
    if (tag.HasMatrix) ApplyMatrix(object, tag.Matrix);
    if (tag.HasColorTransform) ApplyColorTransform(object, tag.ColorTransform);
    if (tag.HasBlendMode && object.Holds())
        bindings_.sprite.SP_SetDrawMethod(object.SpriteNumber(), DrawMethodOf(tag.BlendMode));
    return true;
}

bool CFlashSprite::AttachCharacter(PlacedSpriteRef& object, const CSWFTag& character, int32_t depth,
                                   int32_t nesting) {
    if (character.Code == CSWFTag::kDefineSprite) {
        // Every placement of the sprite acts on the one object at this depth.
        for (const auto& inner : static_cast<const CSWFTagDefineSprite&>(character).Placements)
            if (!PlaceObject(*inner, depth, nesting + 1)) return false;
        return true;
    }
    // The cast relies on every character that is not a sprite being a shape.
    const auto& shape = static_cast<const CSWFTagDefineShape&>(character);
    ISurface* bitmap = characters_.FindBitmap(shape.BitmapId);
    // The bounds are taken over only once the bitmap is set, so a failure here leaves the former
    // ones in place.
    if (!bitmap || !object.SetSurface(bitmap)) return false;
    object.XMin = shape.XMin;
    object.XMax = shape.XMax;
    object.YMin = shape.YMin;
    object.YMax = shape.YMax;
    return true;
}

void CFlashSprite::ApplyMatrix(PlacedSpriteRef& object, const SwfMatrix& matrix) {
    SpriteRef& handle = object.Handle();
    // Without scale or rotation the object is simply positioned. Translations count twentieths of
    // a pixel and are cut to whole pixels here: 50 / 20 gives 2, to which XMin is added.
    if (!matrix.HasScale && !matrix.HasRotate) {
        object.Mode = 0;
        handle.SetTransformMode(0);
        object.OffsetX = matrix.TranslateX / 20 + object.XMin;
        object.OffsetY = matrix.TranslateY / 20 + object.YMin;
        handle.SetPos(object.OffsetX, object.OffsetY);
        return;
    }
    const float width = float(handle.GetWidth()), height = float(handle.GetHeight());
    // With all four bounds zero the rectangle is taken from the sprite's own width and height.
    const bool noBounds = object.XMin == 0 && object.XMax == 0 && object.YMin == 0 && object.YMax == 0;
    const float left = noBounds ? 0.0f : float(object.XMin), right = noBounds ? width : float(object.XMax);
    const float top = noBounds ? 0.0f : float(object.YMin), bottom = noBounds ? height : float(object.YMax);
    const float corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    // The same corner order as above, so the whole surface is stretched over the bounds.
    const float texture[4][2] = {{0.0f, 0.0f}, {width, 0.0f}, {0.0f, height}, {width, height}};
    const float scaleX = matrix.HasScale ? FixedToFloat(matrix.ScaleX) : 1.0f;
    const float scaleY = matrix.HasScale ? FixedToFloat(matrix.ScaleY) : 1.0f;
    const float skew0 = matrix.HasRotate ? FixedToFloat(matrix.RotateSkew0) : 0.0f;
    const float skew1 = matrix.HasRotate ? FixedToFloat(matrix.RotateSkew1) : 0.0f;
    const float tx = float(matrix.TranslateX) / 20.0f, ty = float(matrix.TranslateY) / 20.0f;
    std::array<float, 24> vertices{};
    for (int corner = 0; corner < 4; ++corner) {
        const float x = corners[corner][0], y = corners[corner][1];
        // Six floats for each corner: position in the first four, texture coordinates in the last
        // two.
        float* vertex = &vertices[size_t(corner) * 6];
        // With scale 2, no skew and a translation of 100 twentieths, x = 10 becomes 2 * 10 + 5 =
        // 25. Unlike the plain case, fractions of a pixel are kept.
        vertex[0] = scaleX * x + skew1 * y + tx;
        vertex[1] = skew0 * x + scaleY * y + ty;
        vertex[2] = 0.5f;
        vertex[3] = 1.0f;
        vertex[4] = texture[corner][0];
        vertex[5] = texture[corner][1];
    }
    object.Mode = 1;
    handle.SetTransformMode(1);
    object.SetTransform(vertices);
}

void CFlashSprite::ApplyColorTransform(PlacedSpriteRef& object, const SwfColorTransform& transform) {
    if (!object.Holds()) return;
    const SpriteEngineApi& api = bindings_.sprite;
    const int32_t n = object.SpriteNumber();
    // Without factors the colour and blend rate go back to full, so nothing of an earlier
    // transform remains. Only the alpha factor is clamped: 512 scales to 510 and is sent as 255.
    if (transform.HasMult) {
        api.SP_SetMultipleColor(n, ScaledStep(transform.RMult), ScaledStep(transform.GMult), ScaledStep(transform.BMult));
        api.SP_SetBlendRate(n, std::clamp(ScaledStep(transform.AMult), 0, 255));
    } else {
        api.SP_SetMultipleColor(n, 255, 255, 255);
        api.SP_SetBlendRate(n, 255);
    }
    if (transform.HasAdd)
        api.SP_SetAddColor(n, transform.RAdd, transform.GAdd, transform.BAdd, transform.AAdd);
    else
        api.SP_SetAddColor(n, 0, 0, 0, 0);
}

void CFlashSprite::SetPos(int32_t x, int32_t y, int32_t originPosMode, float, float, float, float, float) {
    // The anchor shifts by the movie's own size: x = 100, xMin_ = 10, xMax_ = 50 and mode 2 give
    // 100 + 10 - 20 = 90. The magnifications and rotations of the part are ignored.
    const int32_t left = x + xMin_ + AnchorOffsetX(xMax_ - xMin_, originPosMode);
    const int32_t top = y + yMin_ + AnchorOffsetY(yMax_ - yMin_, originPosMode);
    for (auto& [depth, object] : displayList_)
        object->SetPos(left, top);
}

void CFlashSprite::SetZ(int32_t z) {
    if (displayList_.empty()) return;
    // The lowest depth gets z itself and the others keep their distance from it: with z = 5,
    // depths 3 and 7 go to 5 and 9. The sum is formed in 64 bits and capped, so a huge z cannot
    // wrap round.
    const int32_t minDepth = displayList_.begin()->first;
    for (auto& [depth, object] : displayList_)
        object->Handle().SetZ(int32_t(std::min<int64_t>(int64_t(z) + depth - minDepth, INT32_MAX)));
}

void CFlashSprite::SetShow(bool show) {
    for (auto& [depth, object] : displayList_)
        object->Handle().SetShow(show);
}
