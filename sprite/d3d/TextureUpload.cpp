// TextureUpload: sizing, creating and filling the sprite textures.
#include "TextureUpload.h"

#include "Encoding.h"
#include "LibraryErrorBox.h"

#include <cstddef>
#include <cstring>

namespace {

// Turns sprite surfaces into Direct3D textures. A texture is created first and filled second:
// FillTexture locks the level, lets CopySurfaceTexels write the pixels and the margins, and
// unlocks it. CreateWhiteTexture does all of this in one call for a plain white square. Rows are
// stepped by the pitch the lock reports, which may exceed four bytes per texel.
constexpr int32_t kWhiteSide = 32;

void ShowLockFailure(int32_t textureWidth, int32_t textureHeight, int32_t surfaceWidth, int32_t surfaceHeight) {
    LibraryErrorBox(platform::SystemText("IDirect3DTexture9::LockRect()に失敗しました\n(%d x %d) <- (%d x %d)"),
                    textureWidth, textureHeight, surfaceWidth, surfaceHeight);
}

// One surface row into a texel row: the pixel's B, G, R, A by the planes the surface has.
void CopyRow(const uint8_t* source, uint8_t* texels, int32_t width, bool hasPixel, bool hasAlpha) {
    // With both planes the layouts match byte for byte, so the row is copied whole; the loop below
    // is needed only when one plane is absent.
    if (hasPixel && hasAlpha) {
        std::memcpy(texels, source, size_t(width) * 4);
        return;
    }
    for (int32_t x = 0; x < width; ++x, source += 4, texels += 4) {
        const uint8_t alpha = source[3];
        if (hasPixel) {
            texels[0] = source[0], texels[1] = source[1], texels[2] = source[2];
        } else {
            texels[0] = texels[1] = texels[2] = alpha;
        }
        texels[3] = 255;
    }
}

} // namespace

int32_t PowerOfTwoSide(int32_t side) {
    int32_t power = 1;
    // The bound ends the doubling at 2^30, the largest power of two an int32_t holds. A side of
    // 100 gives 128, and 128 stays 128.
    while (power < side && power < (1 << 30))
        power <<= 1;
    return power;
}

void CopySurfaceTexels(ISurface& surface, uint8_t* texels, int32_t pitch, int32_t textureWidth, int32_t textureHeight) {
    const bool hasPixel = surface.HasPixel();
    const bool hasAlpha = surface.HasAlpha();
    const int32_t width = surface.Width();
    const int32_t height = surface.Height();
    // Width and height must be positive, because the margins are filled from column copiedWidth -
    // 1 and row copiedHeight - 1.
    if ((!hasPixel && !hasAlpha) || surface.BitsPerPixel() != 32 || width <= 0 || height <= 0) return;
    const int32_t copiedWidth = width < textureWidth ? width : textureWidth;
    const int32_t copiedHeight = height < textureHeight ? height : textureHeight;
    for (int32_t y = 0; y < copiedHeight; ++y) {
        uint8_t* row = texels + std::ptrdiff_t(y) * pitch;
        CopyRow(surface.PixelAddress(0, y), row, copiedWidth, hasPixel, hasAlpha);
        // A surface 100 wide in a texture 128 wide gets columns 100 to 127 from column 99.
        // Filtering at the sprite's edge then blends with its own colour, not with leftover
        // texels.
        for (int32_t x = copiedWidth; x < textureWidth; ++x)
            std::memcpy(row + std::ptrdiff_t(x) * 4, row + std::ptrdiff_t(copiedWidth - 1) * 4, 4);
    }
    // Read after the right margin of this row is filled, so the rows below copy the full texture
    // width and the corner gets the surface's last pixel.
    const uint8_t* lastRow = texels + std::ptrdiff_t(copiedHeight - 1) * pitch;
    for (int32_t y = copiedHeight; y < textureHeight; ++y)
        std::memcpy(texels + std::ptrdiff_t(y) * pitch, lastRow, size_t(textureWidth) * 4);
}

IDirect3DTexture9* CreateSpriteTexture(IDirect3DDevice9& device, int32_t width, int32_t height) {
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device.CreateTexture(uint32_t(width), uint32_t(height), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)) ||
        !texture) {
        LibraryErrorBox(platform::SystemText("Direct3Dテクスチャの生成に失敗しました\n(%d x %d)"), width, height);
        return nullptr;
    }
    return texture;
}

bool FillTexture(IDirect3DTexture9& texture, ISurface& surface, int32_t textureWidth, int32_t textureHeight) {
    D3DLOCKED_RECT locked{};
    if (FAILED(texture.LockRect(0, &locked, nullptr, 0)) || !locked.pBits) {
        ShowLockFailure(textureWidth, textureHeight, surface.Width(), surface.Height());
        return false;
    }
    CopySurfaceTexels(surface, static_cast<uint8_t*>(locked.pBits), locked.Pitch, textureWidth, textureHeight);
    return SUCCEEDED(texture.UnlockRect(0));
}

IDirect3DTexture9* CreateWhiteTexture(IDirect3DDevice9& device) {
    IDirect3DTexture9* texture = CreateSpriteTexture(device, kWhiteSide, kWhiteSide);
    if (!texture) return nullptr;
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0)) || !locked.pBits) {
        ShowLockFailure(kWhiteSide, kWhiteSide, kWhiteSide, kWhiteSide);
        // The texture is still owned here; it is released on both failure paths, and the caller
        // gets a reference only on success.
        texture->Release();
        return nullptr;
    }
    for (int32_t y = 0; y < kWhiteSide; ++y)
        std::memset(static_cast<uint8_t*>(locked.pBits) + std::ptrdiff_t(y) * locked.Pitch, 255, kWhiteSide * 4);
    if (FAILED(texture->UnlockRect(0))) {
        texture->Release();
        return nullptr;
    }
    return texture;
}
