// Reference counting of heap objects behind an interface: plain counts (one thread), deleted at 0.
#pragma once

#include "Interface.h"

// `Derived` implements `Interface` (IInterface itself for objects that carry a service
// interface first and IInterface second); the creator owns the first reference.
template <class Interface, class Derived> class CRefCounted : public Interface {
  public:
    int32_t AddRef() override { return ++references_; }
    int32_t Release() override {
        const int32_t remaining = --references_;
        if (remaining == 0) delete static_cast<Derived*>(this);
        return remaining;
    }

  private:
    int32_t references_ = 1;
};

// Releases the interface a pointer holds and clears the pointer.
template <class Interface> void ReleaseInterface(Interface*& pointer) {
    if (pointer) pointer->Release();
    pointer = nullptr;
}
