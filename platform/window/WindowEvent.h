// WindowEvent: one input or window-state event, as the backends deliver it.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class WindowEventType {
    KeyDown,    // virtualKey; systemKey when Alt is held or the key is F10
    KeyUp,      // virtualKey, systemKey
    ButtonDown, // virtualKey (LButton, RButton or MButton), x, y
    ButtonUp,   // as ButtonDown
    MouseMove,  // x, y
    Wheel,      // wheelDelta: 120 a notch, positive away from the user
    Activate,   // the window took the keyboard focus
    Deactivate, // the focus went elsewhere
    Minimize,
    Restore,
    Resize, // x, y: the new client size
    Move,   // x, y: the client area's new screen position
    Expose, // the window's picture has to be drawn again
    Close,  // the user asked to close the window
    Quit,   // the process was asked to end (a signal)
    Command,    // command: a menu item or a test (SDL_USEREVENT, code 0x0111, data1 the wParam)
    SysCommand, // command: the system popup or a test (code 0x0112)
    MenuSelect, // command: the popup opened (its index), or -1 when the menu closed (code 0x011F)
    Text,       // text: typed characters or the input method's result, whole CP932 characters
};

struct WindowEvent {
    WindowEventType type = WindowEventType::Expose;
    int32_t virtualKey = 0;
    bool systemKey = false;
    int32_t x = 0; // client coordinates, or a size or position (see the type)
    int32_t y = 0;
    int32_t wheelDelta = 0;
    uint64_t command = 0;
    std::string text{};
};

} // namespace platform
