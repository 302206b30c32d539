// TextureUpload: textures with power-of-two sides made from sprite surfaces, and the white
// texture that fades a Multiply sprite.
#pragma once

#include "Direct3D9.h"
#include "ISurface.h"

#include <cstdint>

// The smallest power of two not below `side`; 1 for sides up to 1.
int32_t PowerOfTwoSide(int32_t side);

// Writes the surface into texels of 32-bit B, G, R, A rows `pitch` bytes apart: colour and
// alpha as they are, colour alone opaque, alpha alone as opaque grey. Columns right of the
// surface repeat its last column and rows below it its last row. A surface that has
// neither plane, or is not a 32-bit one, leaves the texels as they were.
void CopySurfaceTexels(ISurface& surface, uint8_t* texels, int32_t pitch, int32_t textureWidth, int32_t textureHeight);

// A new managed A8R8G8B8 texture of one level; null, with the message shown, on failure.
IDirect3DTexture9* CreateSpriteTexture(IDirect3DDevice9& device, int32_t width, int32_t height);

// Locks the whole level, copies the surface into it and unlocks it; false, with the
// message shown, when locking fails, and false when unlocking does.
bool FillTexture(IDirect3DTexture9& texture, ISurface& surface, int32_t textureWidth, int32_t textureHeight);

// 32 x 32 texels, every byte 255; null, with the message shown, on failure.
IDirect3DTexture9* CreateWhiteTexture(IDirect3DDevice9& device);
