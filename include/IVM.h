// IVM: the virtual machine as the host drives it, and the VM library's entry export.
#pragma once

#include "IMainSystem.h"
#include "Interface.h"

// {F40C5955-DB84-4024-8A98-DFC301D75C89}
inline constexpr GUID IID_IVM = {
    0xF40C5955, 0xDB84, 0x4024, {0x8A, 0x98, 0xDF, 0xC3, 0x01, 0xD7, 0x5C, 0x89}};
// {6A481193-2EDF-4468-AF9F-DDFBEB3A1976}
inline constexpr GUID IID_IVMDebugMode = {
    0x6A481193, 0x2EDF, 0x4468, {0xAF, 0x9F, 0xDD, 0xFB, 0xEB, 0x3A, 0x19, 0x76}};

// The one virtual machine of a loaded VM library. AddRef answers 1; Release does not
// free anything: it stops execution (the host calls it after every run and before every
// unload).
class IVM : public IInterface {
  public:
    // Binds the host's services and loads the code file; false when the game cannot run.
    virtual bool Init(IMainSystem* host) = 0;
    // Runs the program; returns only when it has stopped (end, shutdown or restart).
    virtual bool Run() = 0;
    // A borrowed sub-interface by identifier, or null.
    virtual void* GetInterface(const GUID* iid) = 0;
    virtual int32_t Reserved(int32_t value) = 0; // answers 0
};

// Whether the VM runs with a matching debug file. Not reference-counted.
class IVMDebugMode {
  public:
    virtual bool IsDebugMode() = 0;
};

// The VM library's export "GetInterface": no argument, its one IVM.
using GetVMInterfaceFunction = IVM* (*)();
