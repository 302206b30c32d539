// CUpdateResult: the main surface's last presentation outcome behind IUpdateResult.
#pragma once

#include "CMainSurface.h"

#include "IUpdateResult.h"

class CUpdateResult : public IUpdateResult {
  public:
    explicit CUpdateResult(const CMainSurface* surface) : surface_(surface) {}
    bool GetUpdateResult() override { return !surface_ || surface_->GetLastUpdateResult(); }

  private:
    const CMainSurface* surface_;
};
