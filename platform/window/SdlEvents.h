// SdlEvents: SDL events turned into window events, and the live key state they imply.
#pragma once

#include "WindowEvent.h"

#include <SDL.h>
#include <bitset>
#include <cstdint>

namespace platform {

// SDL_USEREVENT codes of a window command and a system command; data1 carries the wParam.
inline constexpr int32_t kCommandEventCode = 0x0111;
inline constexpr int32_t kSysCommandEventCode = 0x0112;
inline constexpr int32_t kMenuSelectEventCode = 0x011F;

// Posts a command for the main window the way a menu click does.
void PostCommandEvent(int32_t code, uint64_t wParam);

// The virtual-key number of a key position; 0 for keys the game has no number for.
int32_t VirtualKeyFromScancode(SDL_Scancode scancode);

class SdlEventTranslator {
  public:
    // Window events of other windows are dropped; 0 takes them from any window.
    void SetWindowId(uint32_t windowId) { windowId_ = windowId; }
    // False for events that mean nothing to the window.
    bool Translate(const SDL_Event& sdlEvent, WindowEvent& event);
    bool IsKeyDown(int32_t virtualKey) const;

  private:
    bool IsForThisWindow(uint32_t windowId) const { return windowId_ == 0 || windowId == windowId_; }
    bool TranslateWindowEvent(const SDL_WindowEvent& sdlEvent, WindowEvent& event);

    uint32_t windowId_ = 0;
    std::bitset<256> down_;
};

} // namespace platform
