// EngineCore: binding the drawing components, one frame's drawing, and the teardown.
#include "EngineCore.h"

#include "Encoding.h"
#include "IPentarPath.h"
#include "LibraryErrorBox.h"
#include "PathText.h"
#include "RefCounted.h"

#include <algorithm>
#include <limits>

// Wires the drawing components together, draws frames in one of two view modes and undoes the
// wiring on destruction. Init copies the bindings, takes references on five of them, then sets up
// the text cache, the CG store, the table, the layer and the compositor. DrawFrame ticks the fps
// counter and picks the software or Direct3D path; both present through mainSurface->Update and
// clone the scene last if the previous view is kept. SetCGArchive may come before Init, which
// copies the archive into cgs.
bool EngineCore::Init(const EngineCoreBindings& bindings, IMainSystem* brokerHost) {
    mainSurface = bindings.mainSurface;
    drawer = bindings.drawer;
    graph = bindings.graph;
    surfaceFactory = bindings.surfaceFactory;
    obdFile = bindings.obdFile;
    decoder = bindings.decoder;
    // Taken before the first early return, so the destructor's releases balance even after a
    // failed Init. The drawer is not in the list and is not released there either.
    for (IInterface* held : {static_cast<IInterface*>(mainSurface), static_cast<IInterface*>(obdFile),
                             static_cast<IInterface*>(decoder), static_cast<IInterface*>(graph),
                             static_cast<IInterface*>(surfaceFactory)})
        if (held) held->AddRef();

    if (!brokerHost) return false;
    host = brokerHost;
    updateResult = static_cast<IUpdateResult*>(brokerHost->GetInterface(&IID_IUpdateResult));
    debugMode = bindings.debugMode;
    auto* paths = static_cast<IPentarPath*>(brokerHost->GetInterface(&IID_IPentarPath));
    if (!paths) return false;
    const std::string gameFolder = paths->GetGameFolder();
    cgCacheBytes = bindings.cacheBytes;
    fontLibraryPath = gameFolder + StripExtension(bindings.codeName) + "Font.fnl";
    textCache.Renderer().SetInterfaces(surfaceFactory, graph);
    textCache.Renderer().SetFontLibraryPath(fontLibraryPath);
    dashRenderer.SetInterfaces(surfaceFactory, graph);

    cgs.decoder = decoder;
    cgs.surfaceFactory = surfaceFactory;
    cgs.graph = graph;
    cgs.obdFile = obdFile;
    cgs.archive = cgArchive;
    cgs.cache.SetBudget(cgCacheBytes);
    cgs.looseFolder.SetEnabled(debugMode);
    if (debugMode) cgs.looseFolder.Scan();

    table.surfaceFactory = surfaceFactory;
    table.graph = graph;
    // The table comes first because the layer is sized from its screenWidth and screenHeight.
    if (!mainSurface || !table.Init(mainSurface->Width(), mainSurface->Height())) return false;
    if (!layer.Init(table.screenWidth, table.screenHeight)) return false;
    if (!graph) return false;
    compositor = std::make_unique<SoftwareCompositor>(table, *graph);
    layer.SetCompositor(compositor.get());
    fpsCounter.Start(bindings.timer);
    return true;
}

void EngineCore::SetCGArchive(IVRCArchive* archive) {
    // The caller's reference is taken over without AddRef. cgs holds only a plain copy, which must
    // change together with this one.
    ReleaseInterface(cgArchive);
    cgArchive = archive;
    cgs.archive = archive;
}

void EngineCore::SetKeepPreviousView(bool keep) {
    if (keep == keepPreviousView) return;
    // Once the view is no longer kept, CloneScene stops refreshing the back scene, so its old
    // content is dropped.
    if (!keep) table.backScene.Clear();
    keepPreviousView = keep;
}

int32_t EngineCore::FillRateKilobytes() const {
    if (viewMode != kViewSoftware) return 0;
    const int64_t pixels = layer.lastOpaquePixels + layer.lastBlendedPixels;
    constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
    // Four bytes per pixel: 640 x 480 pixels give 1200. The sum stays in 64 bits until it is
    // clamped.
    return static_cast<int32_t>(std::min(pixels * 4 / 1024, kLargest));
}

bool EngineCore::DrawFrame() {
    fpsCounter.Tick();
    if (viewMode == kViewSoftware) return DrawSoftwareView();
    if (viewMode == kViewDirect3D) {
        if (DrawDirect3DView()) return true;
        return LibraryErrorBox("%s", platform::SystemText("Direct3Dによる描画に失敗しました"));
    }
    return false;
}

bool EngineCore::DrawSoftwareView() {
    table.RenderScene(mainSurface, layer);
    mainSurface->Update(0, 0, table.screenWidth, table.screenHeight);
    // A failed presentation is not noticed in software.
    if (updateResult) updateResult->GetUpdateResult();
    // Cloning can fail the frame only when the previous view is kept.
    return !keepPreviousView || table.CloneScene();
}

// The view is built here and drawn when the host presents, by the listener.
bool EngineCore::DrawDirect3DView() {
    if (!d3dView.Build()) return LibraryErrorBox("%s", platform::SystemText("Direct3Dビューの構築に失敗しました"));
    if (!mainSurface) return false;
    mainSurface->Update(0, 0, table.screenWidth, table.screenHeight);
    // Checked before the clone, so after a failed presentation the back scene still holds the view
    // kept before.
    if (updateResult && !updateResult->GetUpdateResult()) return false;
    if (keepPreviousView && !table.CloneScene())
        return LibraryErrorBox("%s", platform::SystemText("バックシーンの作成に失敗しました"));
    return true;
}

bool EngineCore::PresentMainSurface() {
    if (mainSurface) mainSurface->Update(0, 0, table.screenWidth, table.screenHeight);
    // A host without IUpdateResult counts as having presented.
    return !updateResult || updateResult->GetUpdateResult();
}

EngineCore::~EngineCore() {
    // Runs while the table, its scenes and the surfaces still exist.
    LeaveDirect3D();
    layer.ReleaseViewTransition();
    // The compositor member is destroyed after this body, so the layer must let go of its pointer
    // first.
    layer.SetCompositor(nullptr);
    // Cached CGs and both scenes are emptied before the factory and graph references are given up.
    cgs.cache.Clear();
    cgs.archive = nullptr;
    table.scene.Clear();
    table.backScene.Clear();
    table.usePower2Texture = false;
    ReleaseInterface(mainSurface);
    ReleaseInterface(cgArchive);
    ReleaseInterface(obdFile);
    ReleaseInterface(decoder);
    ReleaseInterface(graph);
    ReleaseInterface(surfaceFactory);
}
