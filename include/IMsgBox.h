// IMsgBox: the game's message box, owned by the main window and captioned with the game name.
#pragma once

#include "Interface.h"

// {73F002B1-5BD0-4F16-BE79-24F7BA07AB47}
inline constexpr GUID IID_IMsgBox = {
    0x73F002B1, 0x5BD0, 0x4F16, {0xBE, 0x79, 0x24, 0xF7, 0xBA, 0x07, 0xAB, 0x47}};

// Answers of the boxes.
inline constexpr int32_t kMsgBoxOk = 1;
inline constexpr int32_t kMsgBoxCancel = 2;

// Not reference-counted; callers never release it. Texts are CP932, shown unchanged.
class IMsgBox {
  public:
    virtual int32_t MsgBox(const char* text) = 0;         // kMsgBoxOk
    virtual int32_t MsgBoxOkCancel(const char* text) = 0; // kMsgBoxOk or kMsgBoxCancel
};
