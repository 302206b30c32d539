// IPomelDebug: what debug plug-ins get from the host. It has no identifier of its own.
#pragma once

#include "Interface.h"

// Not reference-counted; callers never release it.
class IPomelDebug {
  public:
    virtual void* GetHWND() = 0; // the main window, null until start-up has finished
    // The host's IMainSystem for IID_IMainSystem, null for any other identifier.
    virtual void* GetInterface(const GUID* iid) = 0;
};
