// IErrorMsgBox: the VM's continuable run-time error dialog, raised by other libraries.
#pragma once

#include <cstdint>

#include "Interface.h"

// {1B78EBFF-C05F-4298-BB76-8C3517E9C91B}
inline constexpr GUID IID_IErrorMsgBox = {
    0x1B78EBFF, 0xC05F, 0x4298, {0xBB, 0x76, 0x8C, 0x35, 0x17, 0xE9, 0xC9, 0x1B}};

// Borrowed from the VM, not reference-counted; valid while the VM library is loaded.
class IErrorMsgBox {
  public:
    // Shows the CP932 text unchanged: 1 when the dialog was shown, 0 when nothing runs or
    // the error is skipped at this instruction.
    virtual int32_t Show(const char* text) = 0;
};
