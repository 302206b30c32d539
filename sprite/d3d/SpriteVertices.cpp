// SpriteVertices: a sprite's quad from its position, size, surface area or transformed corners.
#include "SpriteVertices.h"

#include "D3DSprite.h"

namespace {

// The blend rate is the vertex alpha, the multiply colour the vertex colour.
uint32_t DiffuseOf(const D3DSprite& sprite) {
    // Only the low byte counts: rate 128 with a white multiply colour gives 0x80FFFFFF. The
    // multiply colour's own alpha is not used.
    const auto low = [](int32_t word) { return static_cast<uint32_t>(word) & 0xFFu; };
    return low(sprite.rate) << 24 | low(sprite.mulColor.r) << 16 | low(sprite.mulColor.g) << 8 | low(sprite.mulColor.b);
}

} // namespace

void FillSpriteVertices(const D3DSprite& sprite, D3DSpriteVertex (&out)[kVerticesPerSprite]) {
    const uint32_t diffuse = DiffuseOf(sprite);
    // A sprite without a texture is never drawn; its quad only keeps its place in the buffer.
    const float textureWidth = static_cast<float>(sprite.textureWidth > 0 ? sprite.textureWidth : 1);
    // At least 1, so that the divisions below never divide by zero.
    const float textureHeight = static_cast<float>(sprite.textureHeight > 0 ? sprite.textureHeight : 1);
    if (sprite.transformMode == 1) {
        for (int corner = 0; corner < kVerticesPerSprite; ++corner) {
            const SpriteVertex& at = sprite.vertices[corner];
            const TexCoord& uv = sprite.texCoords[corner];
            // The texture coordinates are in texels: 64 on a texture 256 wide becomes 0.25. The
            // fourth value is the reciprocal of w, which gives perspective-correct texturing, so w
            // must not be zero.
            out[corner] = {at.x - 0.5f, at.y - 0.5f, at.z, 1.0f / at.w, diffuse, uv.u / textureWidth, uv.v / textureHeight};
        }
        return;
    }
    const SpriteRect& area = sprite.surfaceArea;
    // One positive side is enough to choose the area. Its size then also sets the quad's size on
    // screen, and the sprite's own width and height are ignored.
    const bool useArea = area.width > 0 || area.height > 0;
    const float left = static_cast<float>(sprite.x);
    const float top = static_cast<float>(sprite.y);
    float right, bottom, uLeft, vTop, uRight, vBottom;
    if (useArea) {
        // Added in 64 bits, since a position near the int32_t limit would overflow.
        right = static_cast<float>(int64_t{sprite.x} + area.width);
        bottom = static_cast<float>(int64_t{sprite.y} + area.height);
        uLeft = static_cast<float>(area.x) / textureWidth;
        vTop = static_cast<float>(area.y) / textureHeight;
        uRight = static_cast<float>(int64_t{area.x} + area.width) / textureWidth;
        vBottom = static_cast<float>(int64_t{area.y} + area.height) / textureHeight;
    } else {
        right = static_cast<float>(int64_t{sprite.x} + sprite.width);
        bottom = static_cast<float>(int64_t{sprite.y} + sprite.height);
        uLeft = vTop = 0.0f;
        // Stops at the image's edge rather than the texture's: an image 100 wide in a texture 128
        // wide ends at 0.78125, which leaves out the padding.
        uRight = static_cast<float>(sprite.imageWidth) / textureWidth;
        vBottom = static_cast<float>(sprite.imageHeight) / textureHeight;
    }
    const auto corner = [&](float x, float y, float u, float v) {
        // Depth is constant and the reciprocal w is 1, so there is no perspective. A sprite at x
        // 10 that is 32 wide runs from 9.5 to 41.5 and covers pixels 10 to 41.
        return D3DSpriteVertex{x - 0.5f, y - 0.5f, 0.5f, 1.0f, diffuse, u, v};
    };
    // This order makes the strip's two triangles share the diagonal from top right to bottom left.
    out[0] = corner(left, top, uLeft, vTop);
    out[1] = corner(right, top, uRight, vTop);
    out[2] = corner(left, bottom, uLeft, vBottom);
    out[3] = corner(right, bottom, uRight, vBottom);
}
