// SDL key positions, buttons, wheel and window events as the window's own events.
#include "SdlEvents.h"

#include "Encoding.h"
#include "VirtualKeys.h"

#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Turns SDL events into the window's own and tracks which keys and mouse buttons are down.
// Translate is the way in: it resets the output event, drops events of other windows, fills in the
// fields for the kind it found and hands window events to TranslateWindowEvent. Key positions
// become virtual-key numbers by arithmetic where they run on, and through a table otherwise. The
// key state is only as fresh as the events fed to Translate, and losing the focus clears it.
// PostCommandEvent makes the user events that Translate reads back.
struct KeyRow {
    SDL_Scancode scancode;
    int32_t virtualKey;
};

// Keys outside the letter, digit, function and keypad runs.
constexpr KeyRow kKeyRows[] = {
    {SDL_SCANCODE_BACKSPACE, vk::Back},
    {SDL_SCANCODE_TAB, vk::Tab},
    {SDL_SCANCODE_CLEAR, vk::Clear},
    {SDL_SCANCODE_RETURN, vk::Return},
    {SDL_SCANCODE_KP_ENTER, vk::Return},
    {SDL_SCANCODE_LSHIFT, vk::Shift},
    {SDL_SCANCODE_RSHIFT, vk::Shift},
    {SDL_SCANCODE_LCTRL, vk::Control},
    {SDL_SCANCODE_RCTRL, vk::Control},
    {SDL_SCANCODE_LALT, vk::Menu},
    {SDL_SCANCODE_RALT, vk::Menu},
    {SDL_SCANCODE_PAUSE, vk::Pause},
    {SDL_SCANCODE_CAPSLOCK, vk::Capital},
    {SDL_SCANCODE_ESCAPE, vk::Escape},
    {SDL_SCANCODE_SPACE, vk::Space},
    {SDL_SCANCODE_PAGEUP, vk::Prior},
    {SDL_SCANCODE_PAGEDOWN, vk::Next},
    {SDL_SCANCODE_END, vk::End},
    {SDL_SCANCODE_HOME, vk::Home},
    {SDL_SCANCODE_LEFT, vk::Left},
    {SDL_SCANCODE_UP, vk::Up},
    {SDL_SCANCODE_RIGHT, vk::Right},
    {SDL_SCANCODE_DOWN, vk::Down},
    {SDL_SCANCODE_PRINTSCREEN, vk::Snapshot},
    {SDL_SCANCODE_INSERT, vk::Insert},
    {SDL_SCANCODE_DELETE, vk::Delete},
    {SDL_SCANCODE_LGUI, vk::LWin},
    {SDL_SCANCODE_RGUI, vk::RWin},
    {SDL_SCANCODE_APPLICATION, vk::Apps},
    {SDL_SCANCODE_KP_MULTIPLY, vk::Multiply},
    {SDL_SCANCODE_KP_PLUS, vk::Add},
    {SDL_SCANCODE_KP_MINUS, vk::Subtract},
    {SDL_SCANCODE_KP_PERIOD, vk::Decimal},
    {SDL_SCANCODE_KP_DIVIDE, vk::Divide},
    {SDL_SCANCODE_NUMLOCKCLEAR, vk::NumLock},
    {SDL_SCANCODE_SCROLLLOCK, vk::Scroll},
    {SDL_SCANCODE_SEMICOLON, vk::Oem1},
    {SDL_SCANCODE_EQUALS, vk::OemPlus},
    {SDL_SCANCODE_COMMA, vk::OemComma},
    {SDL_SCANCODE_MINUS, vk::OemMinus},
    {SDL_SCANCODE_PERIOD, vk::OemPeriod},
    {SDL_SCANCODE_SLASH, vk::Oem2},
    {SDL_SCANCODE_GRAVE, vk::Oem3},
    {SDL_SCANCODE_LEFTBRACKET, vk::Oem4},
    {SDL_SCANCODE_BACKSLASH, vk::Oem5},
    {SDL_SCANCODE_RIGHTBRACKET, vk::Oem6},
    {SDL_SCANCODE_APOSTROPHE, vk::Oem7},
    {SDL_SCANCODE_NONUSBACKSLASH, vk::Oem102},
    {SDL_SCANCODE_INTERNATIONAL3, vk::Oem5},
};

// 0 stands for a button without a number here, such as a side button; Translate drops those before
// it touches the key state.
int32_t ButtonKey(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return vk::LButton;
    case SDL_BUTTON_RIGHT:
        return vk::RButton;
    case SDL_BUTTON_MIDDLE:
        return vk::MButton;
    default:
        return 0;
    }
}

} // namespace

// Tries the contiguous runs first, then searches kKeyRows from the top. SDL_SCANCODE_S lies 18
// past SDL_SCANCODE_A, so it gives LetterA + 18. No match gives 0, which Translate takes as a key
// to ignore.
int32_t VirtualKeyFromScancode(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return vk::LetterA + (scancode - SDL_SCANCODE_A);
    // The scancodes run 1..9, 0; the key numbers 0..9.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return vk::Digit0 + 1 + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return vk::Digit0;
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return vk::F1 + (scancode - SDL_SCANCODE_F1);
    // F13 to F24 sit apart from F1 to F12 in SDL's numbering, while the virtual keys run on: F13
    // gives F1 + 12 and F24 gives F1 + 23.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return vk::F1 + 12 + (scancode - SDL_SCANCODE_F13);
    // As in the digit row, the keypad's 0 comes after its 9 in SDL's order, so it needs a line of
    // its own.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return vk::Numpad0 + 1 + (scancode - SDL_SCANCODE_KP_1);
    if (scancode == SDL_SCANCODE_KP_0) return vk::Numpad0;
    for (const KeyRow& row : kKeyRows)
        if (row.scancode == scancode) return row.virtualKey;
    return 0;
}

// The number travels in the data1 pointer itself: nothing is allocated, and Translate casts it
// back. SDL_PushEvent copies the event, so the local one may go. The window id stays 0, which does
// not matter because Translate checks no window for user events.
void PostCommandEvent(int32_t code, uint64_t wParam) {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    event.user.code = code;
    event.user.data1 = reinterpret_cast<void*>(static_cast<uintptr_t>(wParam));
    SDL_PushEvent(&event);
}

// Answers for mouse buttons too, as they share the bit set. The bounds are checked first because
// bitset::test throws for an index past its end, and a negative number would become a huge index.
bool SdlEventTranslator::IsKeyDown(int32_t virtualKey) const {
    return virtualKey > 0 && virtualKey < vk::Count && down_.test(static_cast<size_t>(virtualKey));
}

bool SdlEventTranslator::Translate(const SDL_Event& sdlEvent, WindowEvent& event) {
    // Afresh, but with the text's buffer kept for the next text event.
    std::string text = std::move(event.text);
    text.clear();
    // The reset comes before any check, so on false the caller's old event is gone and the new one
    // may be partly filled in.
    event = WindowEvent{};
    event.text = std::move(text);
    switch (sdlEvent.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (!IsForThisWindow(sdlEvent.key.windowID)) return false;
        int32_t key = VirtualKeyFromScancode(sdlEvent.key.keysym.scancode);
        // A key without a number leaves before down_ is touched, or all such keys would share bit
        // 0.
        if (key == 0) return false;
        bool down = sdlEvent.type == SDL_KEYDOWN;
        // SDL's key repeats pass through as further KeyDown events; the bit just stays set.
        down_.set(static_cast<size_t>(key), down);
        event.type = down ? WindowEventType::KeyDown : WindowEventType::KeyUp;
        event.virtualKey = key;
        // Keys with Alt, Alt itself and F10 are the system's (its menu keys).
        event.systemKey = (sdlEvent.key.keysym.mod & KMOD_ALT) != 0 || key == vk::Menu || key == vk::F10;
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (!IsForThisWindow(sdlEvent.button.windowID)) return false;
        int32_t key = ButtonKey(sdlEvent.button.button);
        if (key == 0) return false;
        bool down = sdlEvent.type == SDL_MOUSEBUTTONDOWN;
        down_.set(static_cast<size_t>(key), down);
        event.type = down ? WindowEventType::ButtonDown : WindowEventType::ButtonUp;
        event.virtualKey = key;
        event.x = sdlEvent.button.x;
        event.y = sdlEvent.button.y;
        return true;
    }
    case SDL_MOUSEMOTION:
        if (!IsForThisWindow(sdlEvent.motion.windowID)) return false;
        event.type = WindowEventType::MouseMove;
        event.x = sdlEvent.motion.x;
        event.y = sdlEvent.motion.y;
        return true;
    case SDL_MOUSEWHEEL: {
        if (!IsForThisWindow(sdlEvent.wheel.windowID)) return false;
        // Fine-grained wheels report parts of a notch; 120 is one whole notch.
        float notches =
            sdlEvent.wheel.preciseY != 0.0f ? sdlEvent.wheel.preciseY : static_cast<float>(sdlEvent.wheel.y);
        // A flipped wheel reports its amounts with the sign turned round, and this turns it back.
        if (sdlEvent.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        event.type = WindowEventType::Wheel;
        // One notch gives 120, a quarter notch 30, half a notch the other way -60. An amount that
        // rounds to 0 is dropped by the return below.
        event.wheelDelta = static_cast<int32_t>(std::lround(notches * 120.0f));
        return event.wheelDelta != 0;
    }
    case SDL_TEXTINPUT: {
        if (!IsForThisWindow(sdlEvent.text.windowID)) return false;
        // The field need not end in a NUL, and what it holds need not be good UTF-8.
        const char* field = sdlEvent.text.text;
        event.type = WindowEventType::Text;
        Utf8ToCp932Dropping(std::string_view(field, strnlen(field, sizeof sdlEvent.text.text)), event.text);
        // Input of which the conversion leaves nothing produces no event.
        return !event.text.empty();
    }
    // The input method draws its composition itself; only finished text counts.
    case SDL_TEXTEDITING:
    case SDL_TEXTEDITING_EXT:
        return false;
    case SDL_WINDOWEVENT:
        if (!IsForThisWindow(sdlEvent.window.windowID)) return false;
        return TranslateWindowEvent(sdlEvent.window, event);
    // A quit concerns the whole program and names no window, so there is no window check.
    case SDL_QUIT:
        event.type = WindowEventType::Quit;
        return true;
    case SDL_USEREVENT:
        // The menu layer posts its commands this way, and tests push theirs.
        event.command = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(sdlEvent.user.data1));
        switch (sdlEvent.user.code) {
        case kCommandEventCode:
            event.type = WindowEventType::Command;
            return true;
        case kSysCommandEventCode:
            event.type = WindowEventType::SysCommand;
            return true;
        case kMenuSelectEventCode:
            event.type = WindowEventType::MenuSelect;
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

bool SdlEventTranslator::TranslateWindowEvent(const SDL_WindowEvent& sdlEvent, WindowEvent& event) {
    switch (sdlEvent.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        event.type = WindowEventType::Activate;
        return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // No key-up arrives for keys released elsewhere.
        down_.reset();
        event.type = WindowEventType::Deactivate;
        return true;
    case SDL_WINDOWEVENT_MINIMIZED:
        event.type = WindowEventType::Minimize;
        return true;
    case SDL_WINDOWEVENT_RESTORED:
        event.type = WindowEventType::Restore;
        return true;
    // SDL sends this for size changes by the user and by calls alike. SDL_WINDOWEVENT_RESIZED,
    // which follows just some of them, falls to the default, so that one change is not reported
    // twice.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        event.type = WindowEventType::Resize;
        event.x = sdlEvent.data1;
        event.y = sdlEvent.data2;
        return true;
    case SDL_WINDOWEVENT_MOVED:
        event.type = WindowEventType::Move;
        event.x = sdlEvent.data1;
        event.y = sdlEvent.data2;
        return true;
    case SDL_WINDOWEVENT_EXPOSED:
        event.type = WindowEventType::Expose;
        return true;
    case SDL_WINDOWEVENT_CLOSE:
        event.type = WindowEventType::Close;
        return true;
    default:
        return false;
    }
}

} // namespace platform
