// RenderLayer: binding the view-transition library.
#include "RenderLayer.h"

#include "InterfaceFromModule.h"

bool RenderLayer::Init(int32_t width, int32_t height) {
    // Lets Init run again: the interface already held is released before its pointer is
    // overwritten.
    ReleaseViewTransition();
    viewTransition_ = static_cast<IViewTransition*>(CreateInterfaceFromModule("Harrowgale.dll", &IID_IViewTransition));
    return viewTransition_ && viewTransition_->Init(width, height);
}

void RenderLayer::ReleaseViewTransition() {
    if (viewTransition_) viewTransition_->Release();
    // Cleared so that a second call, or the one opening Init, releases nothing twice.
    viewTransition_ = nullptr;
}
