// InterfaceHolder: one reference on an outside library's object, obtained by identifier.
#pragma once

#include "InterfaceFromModule.h"
#include "Module.h"

template <class Interface> class InterfaceHolder {
  public:
    InterfaceHolder() = default;
    InterfaceHolder(const InterfaceHolder&) = delete;
    InterfaceHolder& operator=(const InterfaceHolder&) = delete;
    ~InterfaceHolder() { Release(); }

    // Releases what is held, then asks the loaded module; true when an object came back.
    bool Bind(const char* moduleName, const GUID& iid) {
        Release();
        object_ = static_cast<Interface*>(CreateInterfaceFromModule(moduleName, &iid, &creator_));
        return object_ != nullptr;
    }
    // Drops the object unreleased when the library that made it has been unloaded: the
    // object went with it.
    void ForgetIfUnloaded() {
        if (creator_ && !platform::IsLoadedExport(reinterpret_cast<const void*>(creator_), "CreateInterface"))
            object_ = nullptr;
    }
    void Release() {
        if (object_) object_->Release();
        object_ = nullptr;
        creator_ = nullptr;
    }
    Interface* Get() const { return object_; }

  private:
    Interface* object_ = nullptr;
    CreateInterfaceFunction creator_ = nullptr;
};
