// A VM library for the window's end-to-end tests: it draws the test pattern into the
// main surface, presents it and drives the window with synthetic input through SDL's
// queue. WINDOW_TEST_VM picks what it does:
//   draw (default)  present frames until the pump ends the run
//   input           keys, buttons, wheel, a resize and the cursor, then as draw
//   close           ask the window to close, then end the run if it is still open
//   periphery       the joystick, the sound device and typed text, then as draw
// What it sees is written to the file WINDOW_TEST_TRACE.
#include "IDSPointer.h"
#include "IInputDevice.h"
#include "IInputString.h"
#include "IJoystick.h"
#include "IKeyState.h"
#include "IMainSystem.h"
#include "IMouseWheel.h"
#include "ISurface.h"
#include "IVM.h"
#include "IWinMsg.h"
#include "IWindow.h"
#include "MenuBarLayout.h"
#include "Pattern.h"
#include "SdlInput.h"
#include "TraceLine.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

using namespace window_test;

// The library acts as the program the window runs: Init collects the host's interfaces, and Run
// draws a pattern, waits for focus, plays the steps of the chosen mode and then presents frames
// until the pump says stop. Pushed events take effect through PumpMessages, so a pump stands
// between pushing input and reading it back. Results leave through the trace file, as Run returns
// true whatever happened. The mode comes from the environment on each call and is "draw" when
// unset.
bool ModeIs(const char* mode) {
    const char* wanted = std::getenv("WINDOW_TEST_VM");
    return std::strcmp(wanted ? wanted : "draw", mode) == 0;
}

// Just the exact text "1" counts; an unset variable or another value means there is a real window.
bool Headless() {
    const char* value = std::getenv("ORBISK_HEADLESS");
    return value && std::strcmp(value, "1") == 0;
}

// Init must have succeeded before Run, which uses the six interface pointers without checking them
// again.
class WindowTestVM : public IVM {
  public:
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 0; }

    bool Init(IMainSystem* host) override {
        host_ = host;
        // The cast is unchecked, so the type must be the one that belongs to the identifier asked
        // for.
        surface_ = static_cast<IMainSurface*>(host->GetInterface(&IID_IMainSurface));
        pump_ = static_cast<IWinMsg2*>(host->GetInterface(&IID_IWinMsg2));
        window_ = static_cast<IMainWindow*>(host->GetInterface(&IID_IMainWindow));
        input_ = static_cast<IInputDevice2*>(host->GetInterface(&IID_IInputDevice2));
        wheel_ = static_cast<IMouseWheel*>(host->GetInterface(&IID_IMouseWheel));
        keys_ = static_cast<IKeyState*>(host->GetInterface(&IID_IKeyState));
        // The joystick, the sound device and the text input are not required here; DrivePeriphery
        // asks for them and copes with their absence.
        bool ready = surface_ && pump_ && window_ && input_ && wheel_ && keys_;
        AppendTraceLine("WINDOW_TEST_TRACE", "init %d", ready ? 1 : 0);
        return ready;
    }

    bool Run() override {
        // A null window selects the headless branches further down, where events are pushed
        // instead of acting on a real window. The target id is then 0, which SDL gives to no
        // window.
        sdlWindow_ = Headless() ? nullptr : static_cast<SDL_Window*>(window_->GetHWND());
        targetWindowId = sdlWindow_ ? SDL_GetWindowID(sdlWindow_) : 0;
        DrawPattern(surface_->PixelAddress(0, 0), surface_->Pitch(), surface_->Width(), surface_->Height());
        surface_->Update(0, 0, surface_->Width(), surface_->Height());
        WaitForFocus();
        if (ModeIs("input")) DriveInput();
        if (ModeIs("periphery")) DrivePeriphery();
        // Close is the one mode that presents no further frames. An unknown mode falls through to
        // the other branch and behaves like draw.
        if (ModeIs("close")) {
            PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
            AppendTraceLine("WINDOW_TEST_TRACE", "pump after close %d", pump_->PumpMessages() ? 1 : 0);
            AppendTraceLine("WINDOW_TEST_TRACE", "continue %d", pump_->CanContinue() ? 1 : 0);
        } else {
            PresentUntilTheEnd();
        }
        keys_->Release();
        return true;
    }

    void* GetInterface(const GUID*) override { return nullptr; }
    int32_t Reserved(int32_t) override { return 0; }

  private:
    // Stops early once the pump reports the end of the run, so rounds is an upper limit.
    void Pump(int rounds) {
        for (int i = 0; i < rounds && pump_->PumpMessages(); ++i)
            SDL_Delay(5);
    }

    void WaitForFocus() {
        // Waits at most 400 * 5 ms, about two seconds, and goes on without focus after that.
        // Headless it leaves after the first pump. The extra rounds below handle events that
        // arrive along with the focus.
        for (int i = 0; i < 400 && pump_->PumpMessages(); ++i) {
            if (!sdlWindow_ || (SDL_GetWindowFlags(sdlWindow_) & SDL_WINDOW_INPUT_FOCUS)) break;
            SDL_Delay(5);
        }
        Pump(3);
    }

    void DriveInput() {
        PushKey(SDL_SCANCODE_A, true);
        Pump(2);
        // The same key is read through two interfaces, so the trace shows whether they agree. It
        // is pushed as a scancode and read by the code of the letter.
        AppendTraceLine("WINDOW_TEST_TRACE", "key down flag=%d state=%d", input_->IsKeyDown('A'),
                        keys_->GetState('A'));
        PushKey(SDL_SCANCODE_A, false);
        Pump(2);
        AppendTraceLine("WINDOW_TEST_TRACE", "key up flag=%d state=%d", input_->IsKeyDown('A'),
                        keys_->GetState('A'));
        PushButton(SDL_BUTTON_LEFT, true, 5, 5);
        Pump(2);
        AppendTraceLine("WINDOW_TEST_TRACE", "button down flag=%d", input_->IsKeyDown(1));
        PushButton(SDL_BUTTON_LEFT, false, 5, 5);
        Pump(2);
        AppendTraceLine("WINDOW_TEST_TRACE", "button up flag=%d", input_->IsKeyDown(1));
        // Three notches one way and one the other: unequal numbers show that the two directions
        // are counted apart.
        for (int notch : {1, 1, 1, -1})
            PushWheel(notch);
        Pump(2);
        AppendTraceLine("WINDOW_TEST_TRACE", "wheel %d %d", wheel_->GetForward(), wheel_->GetBack());

        // Wider and taller than the view, but not in its aspect: the window corrects it.
        if (sdlWindow_)
            SDL_SetWindowSize(sdlWindow_, 400, 240);
        else
            PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 400, 240);
        // Waits for the corrected size, 400 wide and 300 high for a 4:3 view. Without a window
        // there is no size to read, so 20 rounds are given to the event instead. Running out of
        // rounds is no error here; the trace shows the size reached.
        for (int i = 0; i < 400 && pump_->PumpMessages(); ++i) {
            int width = 0, height = 0;
            if (sdlWindow_) SDL_GetWindowSize(sdlWindow_, &width, &height);
            // The SDL window also holds the menu bar above the client area.
            if (!sdlWindow_ ? i >= 20 : width == 400 && height == 300 + platform::ui::kMenuBarHeight) break;
            SDL_Delay(5);
        }
        if (sdlWindow_) {
            int width = 0, height = 0;
            SDL_GetWindowSize(sdlWindow_, &width, &height);
            AppendTraceLine("WINDOW_TEST_TRACE", "size %d %d", width, height - platform::ui::kMenuBarHeight);
        }
        surface_->Update(0, 0, surface_->Width(), surface_->Height());

        // SDL counts from the top of the window, menu bar included, so the bar's height is added
        // to reach row 95 of the client area.
        if (sdlWindow_)
            SDL_WarpMouseInWindow(sdlWindow_, 130, 95 + platform::ui::kMenuBarHeight);
        else
            PushMotion(130, 95);
        Pump(3);
        // Starting values of -1 would show in the trace if the call wrote no position.
        int32_t x = -1, y = -1;
        bool inside = input_->GetCursorPos(&x, &y);
        AppendTraceLine("WINDOW_TEST_TRACE", "cursor %d %d %d", inside ? 1 : 0, x, y);
    }

    void DrivePeriphery() {
        auto* joystick = static_cast<IJoystick*>(host_->GetInterface(&IID_IJoystick));
        // Prints 0 both for a missing joystick and for a failed Update. A missing sound device
        // leaves no line at all.
        AppendTraceLine("WINDOW_TEST_TRACE", "joystick %d", joystick && joystick->Update() ? 1 : 0);
        if (joystick) joystick->Release();

        auto* sound = static_cast<IDSPointer*>(host_->GetInterface(&IID_IDSPointer));
        IAudioDevice* device = sound ? sound->GetDirectSound() : nullptr;
        if (device)
            AppendTraceLine("WINDOW_TEST_TRACE", "sound %d %d %d %d", device->GetFrequency(),
                            device->GetBitsPerSample(), device->GetChannels(), device->IsFormatAccepted() ? 1 : 0);

        auto* text = static_cast<IInputString2*>(host_->GetInterface(&IID_IInputString2));
        if (!text) return;
        // Text is pushed and read between Begin and End. The unfinished composition sits between
        // two committed pieces, so the trace shows whether it got into the string.
        text->Begin();
        PushText("日本");
        PushEditing("語");
        PushText("ｱ");
        Pump(3);
        char hex[64] = {};
        // Two hex digits per byte keep the trace readable whatever the encoding. The limit leaves
        // room for the closing zero: 31 bytes, 62 digits, fit into 64. The unsigned cast stops
        // bytes above 0x7F from being widened to eight digits.
        for (const char* byte = text->GetString(); *byte && std::strlen(hex) + 2 < sizeof hex; ++byte)
            std::snprintf(hex + std::strlen(hex), 3, "%02X", static_cast<unsigned char>(*byte));
        AppendTraceLine("WINDOW_TEST_TRACE", "text %s", hex);
        text->End();
    }

    // Frames until ORBISK_EXIT_AFTER_FRAMES (or a close) ends the run.
    void PresentUntilTheEnd() {
        // The limit ends a run that the pump does not stop, after at least 20 seconds at 1 ms a
        // frame. The two trace lines tell these endings apart.
        for (int frame = 0; frame < 20000; ++frame) {
            surface_->Update(0, 0, surface_->Width(), surface_->Height());
            if (!pump_->PumpMessages()) {
                AppendTraceLine("WINDOW_TEST_TRACE", "run ended by the pump");
                return;
            }
            SDL_Delay(1);
        }
        AppendTraceLine("WINDOW_TEST_TRACE", "run ended by the frame limit");
    }

    IMainSystem* host_ = nullptr;
    IMainSurface* surface_ = nullptr;
    IWinMsg2* pump_ = nullptr;
    IMainWindow* window_ = nullptr;
    IInputDevice2* input_ = nullptr;
    IMouseWheel* wheel_ = nullptr;
    IKeyState* keys_ = nullptr;
    SDL_Window* sdlWindow_ = nullptr;
};

// One static object serves the library for as long as it is loaded, which is why AddRef and
// Release count nothing.
WindowTestVM vm;

} // namespace

ORBISK_EXPORT IVM* GetInterface() {
    return &vm;
}
