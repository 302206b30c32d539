// IMainSystem: the host's registry, handing out its services by interface identifier.
#pragma once

#include "Interface.h"

// {B995A758-BFB0-4F7A-9F17-D23A0FB48A08}: answered by the broker library and by
// IPomelDebug, never by IMainSystem::GetInterface itself.
inline constexpr GUID IID_IMainSystem = {
    0xB995A758, 0xBFB0, 0x4F7A, {0x9F, 0x17, 0xD2, 0x3A, 0x0F, 0xB4, 0x8A, 0x08}};

// Not reference-counted; callers never release it.
class IMainSystem {
  public:
    // A borrowed pointer to the host object that implements the interface, or null.
    // Only IKeyState and IJoystick come with a reference the caller releases.
    virtual void* GetInterface(const GUID* iid) = 0;
};
