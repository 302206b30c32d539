// VMLibrary: the loaded virtual machine library and its IVM.
#pragma once

#include "IVM.h"

#include "Module.h"

#include <string_view>

class VMLibrary {
  public:
    VMLibrary() = default;
    VMLibrary(const VMLibrary&) = delete;
    VMLibrary& operator=(const VMLibrary&) = delete;
    ~VMLibrary() { Unload(); }

    // Unloads a library held already, loads `name` with the library search and takes
    // its IVM from the export "GetInterface". Each failure is shown; the module of a
    // failed load is kept until the next Unload.
    bool Load(std::string_view folderA, std::string_view name, std::string_view folderB);
    // Stops the VM (IVM::Release) and frees the library.
    void Unload();
    // The VM's IVMDebugMode, asked once per load; false without one.
    bool IsDebugMode();
    // Null when no library is loaded.
    IVM* GetVM() const { return vm_; }

  private:
    platform::ModuleHandle module_ = nullptr;
    IVM* vm_ = nullptr;
    IVMDebugMode* debugMode_ = nullptr; // borrowed from the VM
};
