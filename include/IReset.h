// IReset / IReset2: asking the host to restart the game.
#pragma once

#include "Interface.h"

// {909E0FB7-9417-49B6-AF37-15B80B6F0C4C}
inline constexpr GUID IID_IReset = {
    0x909E0FB7, 0x9417, 0x49B6, {0xAF, 0x37, 0x15, 0xB8, 0x0B, 0x6F, 0x0C, 0x4C}};
// {D40A6D9D-A2F9-4354-A98D-819A94E9300B}
inline constexpr GUID IID_IReset2 = {
    0xD40A6D9D, 0xA2F9, 0x4354, {0xA9, 0x8D, 0x81, 0x9A, 0x94, 0xE9, 0x30, 0x0B}};

// Not reference-counted; both identifiers answer one object.
class IReset {
  public:
    // Stops the VM and makes the host reload the libraries and run it again once the
    // current run has returned. A second call while a restart is pending does nothing.
    virtual void Reset() = 0;
};

class IReset2 : public IReset {
  public:
    virtual bool IsResetOnce() = 0; // a restart was requested in this process
};
