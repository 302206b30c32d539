// CDebugMode: IDebugMode, answered by the loaded VM library.
#pragma once

#include "IDebugMode.h"
#include "VMLibrary.h"

class CDebugMode : public IDebugMode {
  public:
    explicit CDebugMode(VMLibrary& vmLibrary) : vmLibrary_(vmLibrary) {}
    bool IsDebugMode() override { return vmLibrary_.IsDebugMode(); }

  private:
    VMLibrary& vmLibrary_;
};
