// IErrorMessage / IPraxErrorMessage: the sprite engine's error reporter.
#pragma once

#include "Interface.h"

class IVM;
class IMsgBox;
class IShutdown;
class IVMDebug;
class IVMDebugQvbFile;
class IVMDebugPage;

// {8DD68071-8719-4989-81DB-C2D638027B2F}: what the engine's GetInterface export answers
// with the reporter.
inline constexpr GUID IID_IErrorMessage = {
    0x8DD68071, 0x8719, 0x4989, {0x81, 0xDB, 0xC2, 0xD6, 0x38, 0x02, 0x7B, 0x2F}};

class IErrorMessage : public IInterface {
  public:
    // Formats printf-style (CP932) and shows the text in the VM's error dialog, or, before
    // the engine knows the VM, in a plain system box. Always 0.
    virtual int32_t Open(const char* format, ...) = 0; // slot 2
};

class IPraxErrorMessage : public IErrorMessage {
  public:
    // Stores the six pointers; only the VM is used.
    virtual void SetVMInterfaces(IVM* vm, IMsgBox* msgBox, IShutdown* shutdown, IVMDebug* debug,
                                 IVMDebugQvbFile* qvbFile, IVMDebugPage* page) = 0; // slot 3
};
