// EngineCore: the view mode and the view transitions of the software view.
#include "EngineCore.h"

// This run-time has no Direct3D device to register with, so only the software view is
// ever entered; a Direct3D transition never runs.
bool EngineCore::SetViewMode(int32_t mode) {
    if (mode == viewMode) return true;
    if (mode != kViewSoftware) return false;
    viewMode = kViewSoftware;
    return true;
}

bool EngineCore::BeginTransition(int32_t number) {
    if (viewMode != kViewSoftware) return false;
    // The back scene is not copied here: the old picture is the last drawn frame's.
    IViewTransition* transition = layer.ViewTransition();
    return transition && transition->Begin(number);
}

bool EngineCore::RenderTransitionFrame(ISurface* target, float rate) {
    IViewTransition* transition = layer.ViewTransition();
    if (!transition) return false;
    ISurface* oldPicture = transition->GetBackSceneSurface();
    if (!oldPicture || !table.RenderBackScene(oldPicture, layer)) return false;
    ISurface* newPicture = transition->GetSceneSurface();
    if (!newPicture || !table.RenderScene(newPicture, layer)) return false;
    return transition->Update(target, rate);
}

bool EngineCore::UpdateTransition(float rate) {
    fpsCounter.Tick();
    if (viewMode != kViewSoftware) return false;
    if (!RenderTransitionFrame(mainSurface, rate)) return false;
    mainSurface->Update(0, 0, table.screenWidth, table.screenHeight);
    // A failed presentation is not noticed in software.
    if (updateResult) updateResult->GetUpdateResult();
    return true;
}

bool EngineCore::EndTransition() {
    if (viewMode != kViewSoftware) return false;
    IViewTransition* transition = layer.ViewTransition();
    if (!transition || !transition->End()) return false;
    return DrawFrame();
}
