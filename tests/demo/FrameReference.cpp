// FrameReference: the drawing order, clipping, alpha clipper and member choice of a software
// frame, each sprite handed to the blend or quad reference model.
#include "FrameReference.h"

#include "BlendReference.h"
#include "QuadReference.h"
#include "TestSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// A corner and a size: x + width and y + height are the first column and row outside.
struct Rect {
    int32_t x, y, width, height;
};

// Cuts (dstX, dstY, width, height) to `clip`, moving the source corner along; false when
// nothing is left.
bool Clip(const Rect& clip, int32_t& dstX, int32_t& dstY, int32_t& srcX, int32_t& srcY, int32_t& width,
          int32_t& height) {
    // With a clip starting at 0, a sprite at x -10 that is 50 wide gets left 0 and right 40: its
    // source corner moves 10 to the right and its width becomes 40.
    const int32_t left = std::max(dstX, clip.x), top = std::max(dstY, clip.y);
    const int32_t right = std::min(dstX + width, clip.x + clip.width);
    const int32_t bottom = std::min(dstY + height, clip.y + clip.height);
    // The source corner must move before dstX and dstY are overwritten, because the shift is
    // measured from their old values.
    srcX += left - dstX;
    srcY += top - dstY;
    dstX = left;
    dstY = top;
    width = right - left;
    height = bottom - top;
    return width > 0 && height > 0;
}

// Copies row by row through Pixel, so the surface's own row layout doesn't matter. The image must
// hold width * height * 4 bytes.
std::unique_ptr<TestSurface> SurfaceOf(const ModelImage& image) {
    auto surface =
        std::make_unique<TestSurface>(image.width, image.height, image.width * 4, 0, image.hasAlpha);
    for (int32_t y = 0; y < image.height; ++y)
        std::memcpy(surface->Pixel(0, y), &image.bgra[static_cast<size_t>(y) * image.width * 4],
                    static_cast<size_t>(image.width) * 4);
    return surface;
}

// Packs each pixel's four bytes unchanged into one 32-bit value, the form the quad model takes.
ReferenceImage ImageOf(const ModelImage& image) {
    ReferenceImage result{image.width, image.height, std::vector<uint32_t>(image.bgra.size() / 4)};
    std::memcpy(result.pixels.data(), image.bgra.data(), image.bgra.size());
    return result;
}

// Looks at the low 8 bits only, so an added 256 counts as 0 and a multiplier of 511 as 255. The
// multiplier's alpha is not considered.
bool Recolours(const SpriteColor& add, const SpriteColor& mul) {
    return (add.r & 255) || (add.g & 255) || (add.b & 255) || (add.a & 255) || (mul.r & 255) != 255 ||
           (mul.g & 255) != 255 || (mul.b & 255) != 255;
}

// Gives the first sprite with this number, shown or not, or null. The default clipper number -1
// normally matches none, and the sprite is then cut to the frame alone.
const ModelSprite* Find(const std::vector<ModelSprite>& scene, int32_t number) {
    for (const ModelSprite& sprite : scene)
        if (sprite.number == number) return &sprite;
    return nullptr;
}

void DrawPlain(TestSurface& frame, const Rect& target, const ModelSprite& sprite,
               const std::vector<ModelSprite>& scene, bool simd) {
    BlendCall call;
    call.dstX = sprite.x;
    call.dstY = sprite.y;
    call.width = sprite.image->width;
    call.height = sprite.image->height;
    std::unique_ptr<TestSurface> mask;
    if (const ModelSprite* clipper = Find(scene, sprite.alphaClipper)) {
        // A clipper that exists but has no image hides the sprite, whereas an unknown clipper
        // number leaves it unclipped.
        if (!clipper->image) return;
        Rect maskRect{clipper->x, clipper->y, clipper->image->width, clipper->image->height};
        // The mask is cut to the frame first and the sprite then to what is left of the mask, so
        // the drawn part lies inside all three.
        if (!Clip(target, maskRect.x, maskRect.y, call.maskX, call.maskY, maskRect.width, maskRect.height))
            return;
        const int32_t maskX = call.maskX, maskY = call.maskY;
        if (!Clip(maskRect, call.dstX, call.dstY, call.srcX, call.srcY, call.width, call.height)) return;
        // Moves the mask corner by the distance between the sprite's clipped corner and the
        // mask's: a sprite at x 300 under a mask at 256 starts at mask column 44.
        call.maskX = maskX + call.dstX - maskRect.x;
        call.maskY = maskY + call.dstY - maskRect.y;
        call.flags |= Blit2DFlag::AlphaClip;
        mask = SurfaceOf(*clipper->image);
    } else if (!Clip(target, call.dstX, call.dstY, call.srcX, call.srcY, call.width, call.height)) {
        return;
    }
    // Other methods draw nothing, and the check keeps the cast below within the four known values.
    if (sprite.method < 0 || sprite.method > 3) return;
    call.method = static_cast<DrawMethod>(sprite.method);
    call.rate = sprite.rate;
    call.addColor = sprite.addColor;
    call.mulColor = sprite.mulColor;
    // Uses the width left after clipping: a wide sprite of which only 3 columns remain in the
    // frame goes to the scalar members.
    if (simd && call.width >= 4) call.flags |= Blit2DFlag::UseSse2;
    if (Recolours(sprite.addColor, sprite.mulColor)) call.flags |= Blit2DFlag::ColorTransform;
    if (sprite.rate != 255) call.flags |= Blit2DFlag::BlendRate;
    if (sprite.image->hasAlpha) call.flags |= Blit2DFlag::SourceAlpha;
    const std::unique_ptr<TestSurface> source = SurfaceOf(*sprite.image);
    ReferenceBlit(call, frame, *source, mask.get());
}

// Derives the quad key from the sprite, copies the frame into a ReferenceImage, lets ReferenceDraw
// work on that and copies the result back.
void DrawTransformed(TestSurface& frame, const Rect& target, const ModelSprite& sprite, bool simd) {
    const SpriteVertex* v = sprite.corners;
    QuadKey key = 0;
    if (Recolours(sprite.addColor, sprite.mulColor)) key |= ColorTransform;
    if (sprite.filterType == 1) key |= Bilinear;
    if (simd) key |= UseSse;
    // Drops the fraction, so edges at 10.2 and 10.9 count as the same column.
    const auto whole = [](float value) { return static_cast<int32_t>(value); };
    // The quad is an upright rectangle only if both left corners share x, both right corners share
    // x, and the top and bottom pairs each share y. The demo's diamond has 128 against 64 on the
    // left and becomes a GeneralQuad.
    if (whole(v[0].x) != whole(v[2].x) || whole(v[1].x) != whole(v[3].x) || whole(v[0].y) != whole(v[1].y) ||
        whole(v[2].y) != whole(v[3].y))
        key |= GeneralQuad;
    // Compares each corner's z with the first one's; a single difference of 0.0001 or more is
    // enough.
    for (int corner = 1; corner < 4; ++corner)
        if (std::fabs(v[corner].z - v[0].z) >= 0.0001f) key |= Perspective;
    if (sprite.rate != 255) key |= BlendRate;
    if (sprite.image->hasAlpha) key |= SourceAlpha;

    QuadScene scene;
    scene.a = v[0];
    scene.b = v[1];
    scene.c = v[2];
    scene.d = v[3];
    scene.texA = sprite.texCoords[0];
    scene.texB = sprite.texCoords[1];
    scene.texC = sprite.texCoords[2];
    scene.clip = {target.x, target.y, target.width, target.height};
    scene.blendRate = sprite.rate;
    scene.addColor = sprite.addColor;
    scene.multiplyColor = sprite.mulColor;

    // Starts from the pixels drawn so far, because blending needs what earlier sprites left there.
    ReferenceImage dest{frame.PixelWidth(), frame.PixelHeight(),
                        std::vector<uint32_t>(static_cast<size_t>(frame.PixelWidth()) * frame.PixelHeight())};
    for (int32_t y = 0; y < dest.height; ++y)
        std::memcpy(&dest.At(0, y), frame.Pixel(0, y), static_cast<size_t>(dest.width) * 4);
    ReferenceDraw(key, scene, ImageOf(*sprite.image), dest);
    // Without this copy the sprites that follow, and the final frame, would miss the quad.
    for (int32_t y = 0; y < dest.height; ++y)
        std::memcpy(frame.Pixel(0, y), &dest.At(0, y), static_cast<size_t>(dest.width) * 4);
}

} // namespace

std::vector<uint8_t> ReferenceFrame(int32_t width, int32_t height, const std::vector<ModelSprite>& scene,
                                    bool simd) {
    // Shown sprites with a rate above 0, back to front by z, y, x; ties in number order.
    std::vector<const ModelSprite*> drawn;
    for (const ModelSprite& sprite : scene)
        if (sprite.show && sprite.rate > 0) drawn.push_back(&sprite);
    // Sorting by number first only works with the stable sort after it, which keeps that order
    // among sprites whose z, y and x are all equal. In the demo scene the background at z 0 comes
    // first and the follower at z 30 last.
    std::ranges::sort(drawn, {}, &ModelSprite::number);
    std::ranges::stable_sort(drawn, [](const ModelSprite* a, const ModelSprite* b) {
        if (a->z != b->z) return a->z < b->z;
        if (a->y != b->y) return a->y < b->y;
        return a->x < b->x;
    });

    // The frame starts black, its alpha bytes included.
    TestSurface frame(width, height, width * 4, 0);
    for (int32_t y = 0; y < height; ++y)
        std::memset(frame.Pixel(0, y), 0, static_cast<size_t>(width) * 4);
    const Rect target{0, 0, width, height};
    for (const ModelSprite* sprite : drawn) {
        // A sprite without an image takes part in the order but draws nothing.
        if (!sprite->image) continue;
        // Transformed sprites don't get the scene, so their alphaClipper has no effect.
        if (sprite->transformed)
            DrawTransformed(frame, target, *sprite, simd);
        else
            DrawPlain(frame, target, *sprite, scene, simd);
    }

    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * width * 4], frame.Pixel(0, y),
                    static_cast<size_t>(width) * 4);
    return pixels;
}
