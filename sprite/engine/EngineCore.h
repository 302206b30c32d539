// EngineCore: everything of the sprite engine that draws, built by a successful start-up.
#pragma once

#include "CDXPlugin.h"
#include "CDrawD3DPluginManager.h"
#include "CGStore.h"
#include "CharSpriteManager.h"
#include "D3DView.h"
#include "DashTextRenderer.h"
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
#include "TextSpriteCache.h"
#include "TextSpriteSettings.h"

#include <cstdint>
#include <memory>
#include <string>

enum ViewMode : int32_t { kViewSoftware = 0, kViewDirect3D = 1 };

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
    // Switches between software and Direct3D drawing; false, keeping the mode, for a mode
    // that does not exist or cannot be entered.
    bool SetViewMode(int32_t mode);
    // A view transition: the back scene is the picture before it, the scene the one after.
    bool BeginTransition(int32_t number);
    // One frame of it at the progress rate, presented.
    bool UpdateTransition(float rate);
    // Ends it and draws one normal frame.
    bool EndTransition();
    // The host's antialias setting; 0 outside the Direct3D view and without the setting.
    int32_t GetAntialiasOption();
    // Presents the whole main surface; false when the host says the presentation failed.
    bool PresentMainSurface();
    // Turning it off empties the back scene at once; the same value changes nothing.
    void SetKeepPreviousView(bool keep);
    // Kilobytes the last software frame wrote, four bytes a pixel, the largest answer
    // rather than a wrapped one; 0 in the Direct3D view.
    int32_t FillRateKilobytes() const;
    // Replaces the CG archive (taking the caller's reference).
    void SetCGArchive(IVRCArchive* archive);

    int32_t ScreenWidth() const { return table.screenWidth; }
    int32_t ScreenHeight() const { return table.screenHeight; }

    IMainSurface* mainSurface = nullptr; // one reference
    IDrawPluginDrawer* drawer = nullptr; // borrowed
    IGraph3* graph = nullptr;            // one reference
    ISurfaceFactory* surfaceFactory = nullptr; // one reference
    IUpdateResult* updateResult = nullptr;     // borrowed; may stay null
    IMainSystem* host = nullptr;               // the broker's host, borrowed
    bool debugMode = false;
    IOBDFile* obdFile = nullptr;        // one reference
    IVRCArchive* cgArchive = nullptr;   // one reference; null without an archive
    IDecodeCG* decoder = nullptr;       // one reference
    uint32_t cgCacheBytes = 0;          // the budget of the CG cache
    CGStore cgs;                        // borrows the sources above
    std::string fontLibraryPath;        // opened when text is first drawn
    TextSpriteSettings textSettings;    // the current settings of text and dash sprites
    TextSpriteCache textCache;
    DashTextRenderer dashRenderer;
    CharSpriteManager charSprites;
    SpriteTable table;
    RenderLayer layer;
    std::unique_ptr<SoftwareCompositor> compositor; // plugged into the layer by Init
    int32_t viewMode = 0; // 0 software, 1 Direct3D
    D3DView d3dView;
    CDXPlugin* dxPlugin = nullptr; // one reference while the view mode is 1
    CDrawD3DPluginManager d3dPlugins{table, d3dView};
    bool keepPreviousView = true;
    FpsCounter fpsCounter;
    bool showFps = false;

  private:
    bool DrawSoftwareView();
    // Both scenes into the transition library's pictures, then its composition into the target.
    bool RenderTransitionFrame(ISurface* target, float rate);
    bool DrawDirect3DView();
    // Joins the host's GPU device and binds the GPU transition; false when either fails.
    bool EnterDirect3D();
    // Lets the listener, the view's resources and the GPU transition go.
    void LeaveDirect3D();
};
