// The engine's bindings as the movie reader and the Flash characters see them: the bound
// decompressor and surface factory, the engine's message box, and the shared sound pool.
#pragma once

#include "EngineBindings.h"
#include "FlashServices.h"
#include "FlashSoundPort.h"

#include <map>

class FlashEngineServices final : public FlashServices {
  public:
    explicit FlashEngineServices(EngineBindings& bindings) : bindings_(bindings) {}
    IDecompressor* Decompressor() override { return bindings_.decompressor.Get(); }
    ISurfaceFactory* SurfaceFactory() override { return bindings_.surfaceFactory.Get(); }
    void ShowMessage(const char* text) override;

  private:
    EngineBindings& bindings_;
};

// Keeps the pool's slot record of every number it lends until the number comes back.
class FlashSoundSlots final : public FlashSoundPort {
  public:
    explicit FlashSoundSlots(SoundSlotPool& pool) : pool_(pool) {}
    FlashSoundSlots(const FlashSoundSlots&) = delete;
    FlashSoundSlots& operator=(const FlashSoundSlots&) = delete;
    ~FlashSoundSlots();

    int32_t Allocate() override;
    void Free(int32_t number) override;
    bool PrepareFromMemory(int32_t number, const void* image, int32_t size) override;
    bool Play(int32_t number) override { return pool_.Play(number); }
    void Stop(int32_t number) override { pool_.Stop(number); }

  private:
    SoundSlotPool& pool_;
    std::map<int32_t, SoundSlot*> lent_;
};
