// D3DSprite: one sprite's drawing attributes as the GPU view keeps them, with its texture.
#pragma once

#include "SpriteRecord.h"

#include <cstdint>

class IDirect3DDevice9;
class IDirect3DTexture9;

// A copy of what a scene record says about drawing, refreshed every built frame, so that
// the device draws from it while the scene goes on changing.
struct D3DSprite {
    D3DSprite() = default;
    D3DSprite(const D3DSprite&) = delete;
    D3DSprite& operator=(const D3DSprite&) = delete;
    ~D3DSprite() { Release(); }

    // Takes the record's attributes; a surface object other than the one held is uploaded
    // (pixels changed in place are not). False, with the message shown, when the texture
    // cannot be made.
    bool Update(IDirect3DDevice9& device, const SpriteRecord& record, IDirect3DTexture9* setWhite);
    // Makes the texture from the surface held; for a device that came back.
    bool UploadTexture(IDirect3DDevice9& device);
    void ReleaseTexture();
    // Lets go of the surface, the texture and the plug-in.
    void Release();

    ISurface* surface = nullptr; // one reference
    int32_t x = 0, y = 0, z = 0;
    int32_t width = 0, height = 0;
    int32_t rate = 0;
    SpriteColor mulColor{255, 255, 255, 255};
    SpriteColor addColor{0, 0, 0, 0};
    int32_t drawMethod = 0;
    SpriteRect surfaceArea{};
    bool show = false;
    bool custom = false;
    int32_t transformMode = 0;
    SpriteVertex vertices[4] = {};
    TexCoord texCoords[4] = {};
    int32_t filterType = 1;
    int32_t firstVertex = 0; // its first vertex in the set's buffer
    IDirect3DTexture9* texture = nullptr; // one reference
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t imageWidth = 0, imageHeight = 0;
    IInterface* plugin = nullptr;        // one reference; a D3DSpritePlugin
    IDirect3DTexture9* white = nullptr;  // the set's, borrowed
};
