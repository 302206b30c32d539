// CMsgBox: the game's message box, owned by the main window, captioned with the game name.
#pragma once

#include "IMsgBox.h"

#include <string>
#include <string_view>

class CMsgBox : public IMsgBox {
  public:
    int32_t MsgBox(const char* text) override;
    int32_t MsgBoxOkCancel(const char* text) override;

    void SetOwner(void* window) { owner_ = window; }
    void SetCaption(std::string_view caption) { caption_ = caption; }

  private:
    void* owner_ = nullptr;
    std::string caption_;
};
