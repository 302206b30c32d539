// EngineCore: everything of the sprite engine that draws, built by a successful start-up.
#pragma once

#include "CGStore.h"
#include "FramePacing.h"
#include "IDrawPlugin.h"
#include "ICGCodec.h"
#include "IMainSystem.h"
#include "IOBDFile.h"
#include "IUpdateResult.h"
#include "IVRCArchive.h"
#include "RenderLayer.h"
#include "SoftwareCompositor.h"
#include "SpriteTable.h"

#include <cstdint>
#include <memory>
#include <string>

struct EngineCoreBindings {
    IMainSurface* mainSurface;
    IOBDFile* obdFile;
    IDecodeCG* decoder;
    IGraph3* graph;
    ISurfaceFactory* surfaceFactory;
    IDrawPluginDrawer* drawer;
    ITimer* timer;
    uint32_t cacheBytes;
    bool debugMode;
    const char* codeName;
};

class EngineCore {
  public:
    EngineCore() = default;
    EngineCore(const EngineCore&) = delete;
    EngineCore& operator=(const EngineCore&) = delete;
    ~EngineCore();

    // Takes references on what it keeps; `brokerHost` is the host as the broker library
    // gives it (null when the broker has none, which fails).
    bool Init(const EngineCoreBindings& bindings, IMainSystem* brokerHost);
    // One drawn frame, presented; false when the draw fails.
    bool DrawFrame();
    // Replaces the CG archive (taking the caller's reference).
    void SetCGArchive(IVRCArchive* archive);

    int32_t ScreenWidth() const { return table.screenWidth; }
    int32_t ScreenHeight() const { return table.screenHeight; }

    IMainSurface* mainSurface = nullptr; // one reference
    IDrawPluginDrawer* drawer = nullptr; // borrowed
    IGraph3* graph = nullptr;            // one reference
    ISurfaceFactory* surfaceFactory = nullptr; // one reference
    IUpdateResult* updateResult = nullptr;     // borrowed; may stay null
    bool debugMode = false;
    IOBDFile* obdFile = nullptr;        // one reference
    IVRCArchive* cgArchive = nullptr;   // one reference; null without an archive
    IDecodeCG* decoder = nullptr;       // one reference
    uint32_t cgCacheBytes = 0;          // the budget of the CG cache
    CGStore cgs;                        // borrows the sources above
    std::string fontLibraryPath;        // opened when text is first drawn
    SpriteTable table;
    RenderLayer layer;
    std::unique_ptr<SoftwareCompositor> compositor; // plugged into the layer by Init
    int32_t viewMode = 0; // 0 software, 1 Direct3D
    bool keepPreviousView = true;
    FpsCounter fpsCounter;
    bool showFps = false;

  private:
    bool DrawSoftwareView();
    bool DrawDirect3DView();
};
