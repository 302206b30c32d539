// D3DSpriteSet: building the set from a scene and its device resources' life.
#include "D3DSpriteSet.h"

#include "IDrawD3DPluginManager.h"
#include "Encoding.h"
#include "LibraryErrorBox.h"
#include "RefCounted.h"
#include "SpriteOrder.h"
#include "SpriteVertices.h"
#include "TextureUpload.h"

#include <algorithm>
#include <new>

namespace {

// Keeps the GPU copies in step with a scene and looks after the resources they share. Build lets
// UpdateSprites drop, refresh and add copies by number, then sorts them, enlarges the vertex
// buffer if it is too small, writes the quads and finally tells the plug-ins. The map sprites_
// owns the copies and order_ only points into it, so after an erase order_ must not be read until
// Build has filled it again. On device loss the sprites and the recorded capacity stay, and
// RestoreDeviceResources works from them.
bool Fail(const char* message) {
    return LibraryErrorBox("%s", platform::SystemText(message));
}

} // namespace

// With 1, 2 and 5 held and 2, 5 and 7 listed, 1 is erased, 2 and 5 are updated and 7 is made. The
// binary search needs the listed numbers in ascending order, and each of them must have a record
// in the map.
bool D3DSpriteSet::UpdateSprites(IDirect3DDevice9& device, const SceneMap& map) {
    numbers_.clear();
    map.ListActiveNumbers(numbers_);
    // Sprites gone from the list go first, so that their textures are free for the new ones.
    for (auto held = sprites_.begin(); held != sprites_.end();)
        held = std::binary_search(numbers_.begin(), numbers_.end(), held->first) ? std::next(held) : sprites_.erase(held);
    for (const int32_t number : numbers_) {
        const SpriteRecord& record = *map.Find(number);
        // A white texture that cannot be made only spoils the Multiply fades.
        if (!whiteTexture_) whiteTexture_ = CreateWhiteTexture(device);
        auto held = sprites_.find(number);
        if (held == sprites_.end()) {
            // The new sprite enters the map only once its Update has succeeded; until then the
            // unique_ptr frees it on failure.
            auto sprite = std::unique_ptr<D3DSprite>(new (std::nothrow) D3DSprite);
            if (!sprite || !sprite->Update(device, record, whiteTexture_))
                return Fail("Direct3Dスプライトの作成に失敗しました");
            sprites_.emplace(number, std::move(sprite));
        } else if (!held->second->Update(device, record, whiteTexture_)) {
            return Fail("Direct3Dスプライトの再構築に失敗しました");
        }
    }
    return true;
}

bool D3DSpriteSet::Build(IDirect3DDevice9& device, const SceneMap& map) {
    if (!UpdateSprites(device, map)) return false;
    // The update may have erased sprites that the old order still points to.
    order_.clear();
    for (const auto& [number, sprite] : sprites_)
        order_.push_back(sprite.get());
    // Stable, so that sprites on one spot draw by ascending number, as in software.
    std::stable_sort(order_.begin(), order_.end(), [](const D3DSprite* a, const D3DSprite* b) { return SpriteOrder()(*a, *b); });
    // Three sprites need 12 vertices; a buffer with room for 20 is kept, a smaller one is replaced
    // by one of exactly 12.
    const uint32_t vertices = static_cast<uint32_t>(order_.size()) * kVerticesPerSprite;
    if (!order_.empty() && vertexCapacity_ < vertices && !CreateVertexBuffer(device, vertices))
        return Fail("CreateVertexBufferに失敗しました");
    if (!order_.empty() && !FillVertexBuffer()) return false;
    for (const auto& [number, sprite] : sprites_)
        if (sprite->plugin && !static_cast<D3DSpritePlugin*>(sprite->plugin)->OnBuild())
            return Fail("Direct3Dプラグインのビルドに失敗しました");
    return true;
}

bool D3DSpriteSet::CreateVertexBuffer(IDirect3DDevice9& device, uint32_t vertices) {
    ReleaseInterface(vertexBuffer_);
    // Stays zero if the creation fails, so that the next Build tries again.
    vertexCapacity_ = 0;
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (FAILED(device.CreateVertexBuffer(vertices * kSpriteVertexStride, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                         kSpriteVertexFormat, D3DPOOL_DEFAULT, &buffer, nullptr)) ||
        !buffer)
        return false;
    vertexBuffer_ = buffer;
    vertexCapacity_ = vertices;
    return true;
}

bool D3DSpriteSet::FillVertexBuffer() {
    // ReleaseDeviceResources drops the buffer but keeps the capacity, so Build can get here
    // without a buffer.
    if (!vertexBuffer_) return false;
    void* bytes = nullptr;
    // Discarding gives up the old contents, so every quad is written anew on each build.
    if (FAILED(vertexBuffer_->Lock(0, 0, &bytes, D3DLOCK_DISCARD)) || !bytes)
        return Fail("IDirect3DVertexBuffer9::Lock()に失敗しました");
    // Each element is a whole quad, so one increment moves on by four vertices.
    auto* quads = static_cast<D3DSpriteVertex(*)[kVerticesPerSprite]>(bytes);
    int32_t first = 0;
    for (D3DSprite* sprite : order_) {
        FillSpriteVertices(*sprite, *quads++);
        sprite->firstVertex = first;
        first += kVerticesPerSprite;
    }
    if (FAILED(vertexBuffer_->Unlock())) return Fail("IDirect3DVertexBuffer9::Unlock()に失敗しました");
    return true;
}

void D3DSpriteSet::Empty() {
    // Cleared before the sprites it points to are freed.
    order_.clear();
    sprites_.clear();
    ReleaseDeviceResources();
    vertexCapacity_ = 0;
}

void D3DSpriteSet::ReleaseDeviceResources() {
    for (const auto& [number, sprite] : sprites_) {
        sprite->ReleaseTexture();
        // The white texture is only borrowed and is released below; the next UpdateSprites hands
        // out a new one.
        sprite->white = nullptr;
    }
    ReleaseInterface(vertexBuffer_);
    ReleaseInterface(whiteTexture_);
}

bool D3DSpriteSet::RestoreDeviceResources(IDirect3DDevice9& device) {
    for (const auto& [number, sprite] : sprites_)
        if (!sprite->UploadTexture(device)) return false;
    // Zero means there was no buffer to bring back. A new buffer has no quads yet, so Build must
    // run before the next draw.
    const uint32_t formerCapacity = vertexCapacity_;
    return formerCapacity == 0 || CreateVertexBuffer(device, formerCapacity);
}

void D3DSpriteSet::DetachPlugin(IInterface* plugin) {
    if (!plugin) return;
    // Each sprite holds a reference of its own, so one is released per match.
    for (const auto& [number, sprite] : sprites_)
        if (sprite->plugin == plugin) ReleaseInterface(sprite->plugin);
}
