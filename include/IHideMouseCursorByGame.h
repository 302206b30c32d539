// IHideMouseCursorByGame: the game's request to hide the mouse cursor.
#pragma once

#include "Interface.h"

// {CA7B00C8-DBF5-4419-8686-860493EFC5C4}
inline constexpr GUID IID_IHideMouseCursorByGame = {
    0xCA7B00C8, 0xDBF5, 0x4419, {0x86, 0x86, 0x86, 0x04, 0x93, 0xEF, 0xC5, 0xC4}};

// Not reference-counted; callers never release it.
class IHideMouseCursorByGame {
  public:
    virtual void SetHide(bool hide) = 0;
    virtual bool IsHide() = 0;
};
