// InterfaceHolder: one reference on an outside library's object, obtained by identifier.
#pragma once

#include "InterfaceFromModule.h"

template <class Interface> class InterfaceHolder {
  public:
    InterfaceHolder() = default;
    InterfaceHolder(const InterfaceHolder&) = delete;
    InterfaceHolder& operator=(const InterfaceHolder&) = delete;
    ~InterfaceHolder() { Release(); }

    // Releases what is held, then asks the loaded module; true when an object came back.
    bool Bind(const char* moduleName, const GUID& iid) {
        Release();
        object_ = static_cast<Interface*>(CreateInterfaceFromModule(moduleName, &iid));
        return object_ != nullptr;
    }
    void Release() {
        if (object_) object_->Release();
        object_ = nullptr;
    }
    // Takes over one reference the caller had (tests hand in their own objects).
    void Adopt(Interface* object) {
        Release();
        object_ = object;
    }
    Interface* Get() const { return object_; }

  private:
    Interface* object_ = nullptr;
};
