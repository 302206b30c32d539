// IWinMsg / IWinMsg2: pumping the host's window messages from inside a run.
#pragma once

#include "Interface.h"

// {17540B16-68CB-49C0-9960-8BF5DA1E2B37}
inline constexpr GUID IID_IWinMsg = {
    0x17540B16, 0x68CB, 0x49C0, {0x99, 0x60, 0x8B, 0xF5, 0xDA, 0x1E, 0x2B, 0x37}};
// {89DD9CB8-7A66-44F0-90F4-65B8292688D4}
inline constexpr GUID IID_IWinMsg2 = {
    0x89DD9CB8, 0x7A66, 0x44F0, {0x90, 0xF4, 0x65, 0xB8, 0x29, 0x26, 0x88, 0xD4}};

// Not reference-counted; both identifiers answer one object.
class IWinMsg {
  public:
    // Dispatches the queued messages. False once the program is ending or a restart is
    // pending: the VM ends its run on false.
    virtual bool PumpMessages() = 0;
};

class IWinMsg2 : public IWinMsg {
  public:
    // Whether the run may go on; pumps nothing.
    virtual bool CanContinue() = 0;
};
