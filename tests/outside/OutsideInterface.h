// Test helper: one object of a built outside library, released at the end of the test.
#pragma once

#include "LoadedModule.h"

#include <gtest/gtest.h>

template <class Interface> class COutsideObject {
  public:
    COutsideObject(const char* library, const GUID& iid) : module_(library) {
        auto create = module_.Export<CreateInterfaceFunction>("CreateInterface");
        if (create) object_ = static_cast<Interface*>(create(&iid));
        if (!object_) ADD_FAILURE() << library << " answered no object";
    }
    ~COutsideObject() {
        if (object_) object_->Release();
    }
    COutsideObject(const COutsideObject&) = delete;
    COutsideObject& operator=(const COutsideObject&) = delete;

    Interface* operator->() const { return object_; }
    Interface* get() const { return object_; }
    CreateInterfaceFunction Create() const {
        return module_.Export<CreateInterfaceFunction>("CreateInterface");
    }

  private:
    CLoadedModule module_;
    Interface* object_ = nullptr;
};

// A surface whose last Release happens at the end of the scope.
template <class Surface> struct SReleaser {
    Surface* surface;
    ~SReleaser() {
        if (surface) surface->Release();
    }
};
