// D3DSpriteSet: the GPU copies of one scene's sprites, their draw order and their one
// vertex buffer.
#pragma once

#include "D3DSprite.h"
#include "Direct3D9.h"
#include "SpriteTable.h"
#include "StateCache.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class D3DSpriteSet {
  public:
    D3DSpriteSet() = default;
    D3DSpriteSet(const D3DSpriteSet&) = delete;
    D3DSpriteSet& operator=(const D3DSpriteSet&) = delete;
    ~D3DSpriteSet() { Empty(); }

    // Follows the map's sprites that are not suspended: copies their attributes, uploads
    // changed surfaces, orders them back to front and writes their quads. False, with the
    // message shown, at the first failure.
    bool Build(IDirect3DDevice9& device, const SceneMap& map);
    // Draws the quads in order through the cache, then leaves blending off.
    bool Draw(IDirect3DDevice9& device, StateCache& cache);
    // Frees every sprite and the device resources.
    void Empty();
    // The device is lost: textures, buffer and white texture go; the sprites stay.
    void ReleaseDeviceResources();
    // The device is back: textures from the sprites' surfaces and a buffer of the former size.
    bool RestoreDeviceResources(IDirect3DDevice9& device);
    // Lets the plug-in go from every sprite that holds it.
    void DetachPlugin(IInterface* plugin);

    const std::map<int32_t, std::unique_ptr<D3DSprite>>& Sprites() const { return sprites_; }
    const std::vector<D3DSprite*>& Order() const { return order_; }
    uint32_t VertexCapacity() const { return vertexCapacity_; }

  private:
    bool UpdateSprites(IDirect3DDevice9& device, const SceneMap& map);
    bool CreateVertexBuffer(IDirect3DDevice9& device, uint32_t vertices);
    bool FillVertexBuffer();
    bool DrawSprite(IDirect3DDevice9& device, StateCache& cache, D3DSprite& sprite);

    std::map<int32_t, std::unique_ptr<D3DSprite>> sprites_;
    std::vector<D3DSprite*> order_; // the last build's draw order
    IDirect3DVertexBuffer9* vertexBuffer_ = nullptr; // one reference; never shrinks
    uint32_t vertexCapacity_ = 0;
    IDirect3DTexture9* whiteTexture_ = nullptr; // one reference; made on demand
    std::vector<int32_t> numbers_;              // kept between builds to spare the allocations
};
