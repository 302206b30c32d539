// SpriteTable: the scene and back-scene maps of numbered sprites, and what acts on them.
#pragma once

#include "RenderLayer.h"
#include "SpriteRecord.h"

#include <cstdint>
#include <map>
#include <vector>

// Records by number, iterated in ascending order; the map owns each record's reference.
class SceneMap {
  public:
    SceneMap() = default;
    SceneMap(const SceneMap&) = delete;
    SceneMap& operator=(const SceneMap&) = delete;
    ~SceneMap() { Clear(); }

    SpriteRecord* Find(int32_t number) const;
    // Replaces any record under `number` by a new one with the defaults; false when it
    // cannot be allocated.
    bool Create(int32_t number);
    void Delete(int32_t number);
    void Clear();

    const std::map<int32_t, SpriteRecord*>& Entries() const { return entries_; }
    // Appends the numbers of the records that are not suspended, ascending.
    void ListActiveNumbers(std::vector<int32_t>& numbers) const;
    // Lets the plug-in go from every record that holds it.
    void DetachPlugin(IInterface* plugin);
    // Becomes a copy of `source`, alpha clippers left out, reusing its own records where
    // the numbers match, so that copying a steady scene allocates nothing; false when a
    // record cannot be allocated.
    bool CopyOf(const SceneMap& source);

    ISurfaceFactory* surfaceFactory = nullptr; // borrowed, handed to every new record
    IGraph3* graph = nullptr;                  // likewise

  private:
    // Files a new record; the map takes its reference.
    bool Insert(SpriteRecord* record);

    std::map<int32_t, SpriteRecord*> entries_;
};

class SpriteTable {
  public:
    bool Init(int32_t width, int32_t height);

    SpriteRecord* FindSprite(int32_t number) const { return scene.Find(number); }
    // The record, created with its defaults when missing; null when it cannot be had.
    SpriteRecord* FindOrCreateSprite(int32_t number);
    void DeleteSprite(int32_t number) { scene.Delete(number); }

    void ListSpriteNumbers(std::vector<int32_t>& numbers) const;
    int32_t FindUnusedNumber(int32_t from) const;
    int32_t GetMaxZ() const;

    // The surface the sprite may be drawn into: its own when nobody else holds it, else a
    // private copy that replaces the shared one; null without a surface or when the copy fails.
    ISurface* GetWritableSurface(int32_t number);
    // The back scene becomes a copy of the scene; false when a record cannot be allocated.
    bool CloneScene();

    // Collects, sorts back to front and hands the list to the layer's compositor.
    bool RenderScene(ISurface* target, RenderLayer& layer) { return Render(scene, target, layer); }
    // The back scene into one target and the scene into the other, handed to the compositor
    // together; the layer keeps the scene's counters.
    bool RenderBothScenes(ISurface* backSceneTarget, ISurface* sceneTarget, RenderLayer& layer);

    ISurfaceFactory* surfaceFactory = nullptr; // the engine core holds the reference
    IGraph3* graph = nullptr;                  // likewise
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t viewOffsetX = 0;
    int32_t viewOffsetY = 0;
    SceneMap scene;
    SceneMap backScene;
    bool usePower2Texture = false;

  private:
    bool Render(const SceneMap& map, ISurface* target, RenderLayer& layer);
    // The map's drawable sprites, back to front, into `list`; false when memory runs out.
    bool CollectDrawList(const SceneMap& map, std::vector<const SpriteRecord*>& list);
    bool CloneSurface(SpriteRecord& record);

    // A drawable sprite's place, copied out of its record so that sorting reads no record.
    struct DrawKey {
        int32_t z, y, x;
        const SpriteRecord* record;
    };
    // Kept between frames to spare the allocations.
    std::vector<DrawKey> drawKeys_;
    std::vector<const SpriteRecord*> drawList_;
    std::vector<const SpriteRecord*> backSceneDrawList_;
};

// Replaces the record's surface (taking a reference to the new one) and caches its planes
// and size; null removes the surface.
void SetSpriteSurface(SpriteRecord& record, ISurface* surface);
