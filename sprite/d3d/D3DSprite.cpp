// D3DSprite: copying a record's attributes and keeping the texture in step with its surface.
#include "D3DSprite.h"

#include "Direct3D9.h"
#include "Encoding.h"
#include "LibraryErrorBox.h"
#include "RefCounted.h"
#include "TextureUpload.h"

#include <algorithm>
#include <iterator>

namespace {

// Larger textures are refused by some devices; the sprite is still made.
constexpr int32_t kLargestSide = 1024;

} // namespace

// Compares the surface by pointer, so the texture is filled here only when the record points to
// another surface. New pixels drawn into the same surface do not reach the texture through this
// method; that takes a call to UploadTexture.
bool D3DSprite::Update(IDirect3DDevice9& device, const SpriteRecord& record, IDirect3DTexture9* setWhite) {
    if (record.surface != surface) {
        ReleaseInterface(surface);
        surface = record.surface;
        if (surface) {
            surface->AddRef();
            if (surface->Width() > kLargestSide || surface->Height() > kLargestSide)
                LibraryErrorBox(platform::SystemText("【警告】\n1024x1024サイズをこえるスプライト用テクスチャの作成は禁止されています\n\n(%d x %d)"),
                                surface->Width(), surface->Height());
        }
        if (!UploadTexture(device))
            return LibraryErrorBox("%s", platform::SystemText("Direct3Dスプライトのテクスチャ作成に失敗しました"));
    }
    x = record.x;
    y = record.y;
    width = record.width;
    height = record.height;
    rate = record.rate;
    mulColor = record.mulColor;
    addColor = record.addColor;
    drawMethod = record.drawMethod;
    surfaceArea = record.surfaceArea;
    transformMode = record.transformMode;
    // The corners are copied in transform mode only; in other modes the sprite keeps those of an
    // earlier update, which may be out of date.
    if (transformMode == 1) {
        std::copy(std::begin(record.vertices), std::end(record.vertices), vertices);
        std::copy(std::begin(record.texCoords), std::end(record.texCoords), texCoords);
    }
    filterType = record.filterType;
    // The sprite holds its own reference to the plug-in, so one detached from the record lives on
    // at least until the next Update or Release here.
    if (record.d3dPlugin != plugin) {
        ReleaseInterface(plugin);
        plugin = record.d3dPlugin;
        if (plugin) plugin->AddRef();
    }
    z = record.z;
    show = record.show;
    custom = record.custom;
    // Borrowed: no reference is taken, which is why Release merely clears it.
    white = setWhite;
    return true;
}

bool D3DSprite::UploadTexture(IDirect3DDevice9& device) {
    // Having no surface counts as success: the old texture goes and all four sizes become 0.
    if (!surface) {
        ReleaseTexture();
        return true;
    }
    const int32_t wantedWidth = PowerOfTwoSide(surface->Width());
    const int32_t wantedHeight = PowerOfTwoSide(surface->Height());
    // A texture whose sides already match is filled again in place; only a change of the wanted
    // sides costs a new one.
    if (texture && (textureWidth != wantedWidth || textureHeight != wantedHeight)) ReleaseTexture();
    if (!texture) {
        texture = CreateSpriteTexture(device, wantedWidth, wantedHeight);
        if (!texture) return false;
    }
    // A texture that could not be filled is not kept, so that nothing draws from it.
    if (!FillTexture(*texture, *surface, wantedWidth, wantedHeight)) {
        ReleaseTexture();
        return false;
    }
    // The sizes are written only after a successful fill, while a failed one leaves them at 0
    // through ReleaseTexture. The image's own size is kept beside the texture's because the two
    // can differ.
    textureWidth = wantedWidth;
    textureHeight = wantedHeight;
    imageWidth = surface->Width();
    imageHeight = surface->Height();
    return true;
}

void D3DSprite::ReleaseTexture() {
    ReleaseInterface(texture);
    textureWidth = textureHeight = imageWidth = imageHeight = 0;
}

void D3DSprite::Release() {
    ReleaseInterface(surface);
    ReleaseTexture();
    ReleaseInterface(plugin);
    white = nullptr;
}
