// Synthetic input for the window tests: SDL events pushed into SDL's queue, where both
// window backends read them.
#pragma once

#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace window_test {

// The window the events are for; 0 reaches a headless window.
inline uint32_t targetWindowId = 0;

inline void PushKey(SDL_Scancode scancode, bool down, uint16_t modifiers = 0) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    event.key.windowID = targetWindowId;
    SDL_PushEvent(&event);
}

inline void PushButton(uint8_t button, bool down, int32_t x, int32_t y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    event.button.windowID = targetWindowId;
    SDL_PushEvent(&event);
}

inline void PushMotion(int32_t x, int32_t y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.windowID = targetWindowId;
    SDL_PushEvent(&event);
}

// Whole notches; negative toward the user.
inline void PushWheel(int32_t notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    event.wheel.windowID = targetWindowId;
    SDL_PushEvent(&event);
}

inline void PushWindowEvent(SDL_WindowEventID id, int32_t data1 = 0, int32_t data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<uint8_t>(id);
    event.window.windowID = targetWindowId;
    event.window.data1 = data1;
    event.window.data2 = data2;
    SDL_PushEvent(&event);
}

// A text field as SDL fills it: the bytes, then a NUL when there is room for one. The
// rest of the event is filled with 'Z', which must never reach the text.
inline SDL_Event TextEvent(uint32_t type, std::string_view bytes) {
    SDL_Event event;
    std::memset(&event, 'Z', sizeof event);
    event.type = type;
    char* field = type == SDL_TEXTINPUT ? event.text.text : event.edit.text;
    const size_t capacity = type == SDL_TEXTINPUT ? sizeof event.text.text : sizeof event.edit.text;
    const size_t length = std::min(bytes.size(), capacity);
    std::memcpy(field, bytes.data(), length);
    if (length < capacity) field[length] = '\0';
    if (type == SDL_TEXTINPUT) {
        event.text.windowID = targetWindowId;
    } else {
        event.edit.windowID = targetWindowId;
        event.edit.start = 0;
        event.edit.length = 0;
    }
    return event;
}

// Finished text (typed or from the input method), UTF-8.
inline void PushText(std::string_view utf8) {
    SDL_Event event = TextEvent(SDL_TEXTINPUT, utf8);
    SDL_PushEvent(&event);
}

// The input method's composition in progress.
inline void PushEditing(std::string_view utf8) {
    SDL_Event event = TextEvent(SDL_TEXTEDITING, utf8);
    SDL_PushEvent(&event);
}

inline void FlushEvents() {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

} // namespace window_test
