// The main window's interface for other deliverables.
#include "CMainWindowProxy.h"

#include "CMainWindow.h"

void* CMainWindowProxy::GetHWND() {
    return window_->GetHandle();
}

IRect* CMainWindowProxy::GetRect() {
    return &window_->GetRect();
}

bool CMainWindowProxy::Activate() {
    return window_->Activate();
}
