// CInputString: the text a game collects from typed characters and the input method,
// behind IInputString2.
#pragma once

#include "IInputString.h"

#include "WindowBackend.h"

#include <cstdint>
#include <string>

// The window feeds it: character bytes from WM_CHAR and Backspace from WM_KEYDOWN.
// Text input on the window runs exactly while collecting or while the input method is
// open, so that outside text entry the input method takes none of the game's keys.
class CInputString : public IInputString2 {
  public:
    void SetFont(int32_t size, const char* face, int32_t weight) override;
    void SetPos(int32_t x, int32_t y) override;
    void Begin() override;
    void End() override;
    void OpenIME() override;
    void CloseIME() override;
    const char* GetString() override { return text_.c_str(); }
    void ClearString() override { text_.clear(); }
    void SetString(const char* text) override { text_ = text ? text : ""; }

    // The window's backend, once the window exists; the current state goes there at once.
    void SetBackend(platform::WindowBackend* backend);
    // Where view point (0, 0) lies in the client area, and client pixels per view pixel;
    // the font and the composition place are applied again when they were set.
    void SetViewMapping(int32_t offsetX, int32_t offsetY, float scaleX, float scaleY);
    // A byte of typed text: kept while collecting, unless it is a control character.
    void OnChar(uint8_t byte) {
        if (active_ && byte >= 0x20 && byte != 0x7F) text_ += static_cast<char>(byte);
    }
    // Removes the last character (both bytes of a two-byte one) while collecting.
    void Backspace();

  private:
    void ApplyTextInput();
    void ApplyCompositionPlace();
    // The composition font's character height in client pixels; 0 before SetFont.
    int32_t CompositionFontHeight() const;

    std::string text_; // CP932
    bool active_ = false;
    bool imeOpen_ = false;
    int32_t offsetX_ = 0;
    int32_t offsetY_ = 0;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    bool fontSet_ = false;
    int32_t fontSize_ = 0;
    std::string fontFace_; // kept whole: nothing here has a 32-byte face field
    int32_t fontWeight_ = 0;
    bool positionSet_ = false;
    int32_t positionX_ = 0;
    int32_t positionY_ = 0;
    platform::WindowBackend* backend_ = nullptr;
};
