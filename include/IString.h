// IString: one VM string, as library functions receive it.
#pragma once

// Owned by the VM and valid only during the call that receives it: no identifier, no
// reference count. Other libraries call it by slot, so the order is fixed.
class IString {
  public:
    virtual const char* Get() = 0; // CP932, NUL-terminated; valid until the string changes
    // Copies the text in; refused (with the VM's message) on a temporary string.
    virtual void Set(const char* text) = 0;
};
