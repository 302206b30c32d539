// EngineCore: the view mode and the view transitions of both views.
#include "EngineCore.h"

#include "RefCounted.h"

#include <new>

bool EngineCore::SetViewMode(int32_t mode) {
    if (mode == viewMode) return true;
    if (mode != kViewSoftware && mode != kViewDirect3D) return false;
    if (viewMode == kViewDirect3D) LeaveDirect3D();
    if (mode == kViewSoftware) {
        viewMode = kViewSoftware;
        return true;
    }
    // A listener left registered would take the presentation from the software view.
    if (!EnterDirect3D()) {
        LeaveDirect3D();
        return false;
    }
    viewMode = kViewDirect3D;
    return true;
}

bool EngineCore::EnterDirect3D() {
    ReleaseInterface(dxPlugin);
    dxPlugin = new (std::nothrow) CDXPlugin(d3dView, host);
    if (!dxPlugin || !dxPlugin->Register()) return false;
    d3dView.Bind(&table, mainSurface->Width(), mainSurface->Height());
    return d3dView.BindTransition();
}

void EngineCore::LeaveDirect3D() {
    // The last release shuts the listener down, which empties the view.
    ReleaseInterface(dxPlugin);
    d3dView.Shutdown();
}

int32_t EngineCore::GetAntialiasOption() {
    IDXOption* options = dxPlugin ? dxPlugin->HostDXOption() : nullptr;
    if (!options) return 0;
    int32_t value = 0;
    options->GetOption(0, &value);
    return value;
}

bool EngineCore::BeginTransition(int32_t number) {
    if (viewMode == kViewDirect3D) {
        IViewTransitionD3D* transition = d3dView.transition;
        if (!transition) return false;
        transition->SetDevice(d3dView.device);
        return transition->Prepare(d3dView.width, d3dView.height, GetAntialiasOption()) && transition->Begin(number);
    }
    if (viewMode != kViewSoftware) return false;
    // The back scene is not copied here: the old picture is the last drawn frame's.
    IViewTransition* transition = layer.ViewTransition();
    return transition && transition->Begin(number);
}

bool EngineCore::RenderTransitionFrame(ISurface* target, float rate) {
    IViewTransition* transition = layer.ViewTransition();
    if (!transition) return false;
    ISurface* oldPicture = transition->GetBackSceneSurface();
    ISurface* newPicture = transition->GetSceneSurface();
    if (!oldPicture || !newPicture || !table.RenderBothScenes(oldPicture, newPicture, layer)) return false;
    return transition->Update(target, rate);
}

bool EngineCore::UpdateTransition(float rate) {
    fpsCounter.Tick();
    if (viewMode == kViewDirect3D) {
        // The host's presentation lets the transition compose both sets.
        if (!d3dView.transition || !d3dView.Build()) return false;
        d3dView.transition->Update(rate);
        return PresentMainSurface();
    }
    if (viewMode != kViewSoftware) return false;
    if (!RenderTransitionFrame(mainSurface, rate)) return false;
    mainSurface->Update(0, 0, table.screenWidth, table.screenHeight);
    // A failed presentation is not noticed in software.
    if (updateResult) updateResult->GetUpdateResult();
    return true;
}

bool EngineCore::EndTransition() {
    if (viewMode == kViewDirect3D) {
        if (!d3dView.transition || !d3dView.transition->End()) return false;
        return DrawFrame();
    }
    if (viewMode != kViewSoftware) return false;
    IViewTransition* transition = layer.ViewTransition();
    if (!transition || !transition->End()) return false;
    return DrawFrame();
}
