// CIDEWnd: the development environment's window handle from the command line.
#pragma once

#include "IIDEWnd.h"

class CIDEWnd : public IIDEWnd {
  public:
    void* GetHWND() override { return handle_; }
    void SetHandle(void* handle) { handle_ = handle; }

  private:
    void* handle_ = nullptr;
};
