// ISetCallback: objects the host releases after each run of the VM.
#pragma once

#include "Interface.h"

// {CE3D9012-0362-450C-8E04-BC9990DD5069}
inline constexpr GUID IID_ISetCallback = {
    0xCE3D9012, 0x0362, 0x450C, {0x8E, 0x04, 0xBC, 0x99, 0x90, 0xDD, 0x50, 0x69}};

// Not reference-counted; callers never release it.
class ISetCallback {
  public:
    // Appends the object without adding a reference; after the run the host calls its
    // Release once. The same object registered twice is released twice.
    virtual void SetCallback(IInterface* object) = 0;
};
