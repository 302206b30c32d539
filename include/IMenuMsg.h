// IMenuMsg: two flags kept for outside libraries.
#pragma once

#include "Interface.h"

// {F700A546-3F8A-4DE8-BD66-C067231ADF3E}
inline constexpr GUID IID_IMenuMsg = {
    0xF700A546, 0x3F8A, 0x4DE8, {0xBD, 0x66, 0xC0, 0x67, 0x23, 0x1A, 0xDF, 0x3E}};

// Not reference-counted; callers never release it.
class IMenuMsg {
  public:
    virtual void SetFlagA(bool value) = 0;
    virtual void SetFlagB(bool value) = 0; // a restart request sets it
    virtual bool GetFlagA() = 0;           // false at start
    virtual bool GetFlagB() = 0;           // true at start
};
