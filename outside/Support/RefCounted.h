// Reference counting for the library's heap objects: they delete themselves at 0.
#pragma once

#include <cstdint>

// `Derived` implements `Interface`; objects start with the one reference of their creator.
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
