// CJoystick: the game controllers attached when the main window opened, behind IJoystick;
// a counted heap object.
#pragma once

#include "IJoystick.h"
#include "IMouseCursor.h"

#include <SDL.h>
#include <array>
#include <cstdint>
#include <vector>

class CJoystick final : public IJoystick {
  public:
    // Input states per controller: 0 unused, 1 left, 2 right, 3 up, 4 down, 5.. the buttons.
    static constexpr int32_t kStateCount = 37;
    static constexpr int32_t kButtonCount = 32;

    // The screen saver is kept away while a controller is in use.
    explicit CJoystick(IDisableScreensaver& screensaver) : screensaver_(screensaver) {}

    int32_t AddRef() override { return ++references_; }
    int32_t Release() override;
    bool Update() override;
    int32_t GetNumof() override { return static_cast<int32_t>(controllers_.size()); }
    bool GetButton(int32_t device, int32_t button) override;
    float GetAxis(int32_t device, int32_t axis) override;

    // From the configuration, before the window opens; disabled, Init makes nothing.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // Opens every controller attached now (the window's creation). False when the
    // controller system cannot start; the object then has no controllers.
    bool Init();
    // Closes the controllers and lets the controller system go (the window's end).
    void ReleaseAll();

  private:
    struct Controller {
        SDL_Joystick* joystick = nullptr;
        int32_t axisCount = 0;
        int32_t buttonCount = 0;
        std::array<int32_t, kStateCount> states{};
        std::array<float, 4> axes{}; // X, Y, Z, Rz
    };

    ~CJoystick() { ReleaseAll(); }
    // Reads one controller; false (all released, axes kept) when it is gone.
    static bool Poll(Controller& controller, bool& active);

    int32_t references_ = 1;
    bool systemStarted_ = false;
    bool enabled_ = true;
    std::vector<Controller> controllers_;
    IDisableScreensaver& screensaver_;
};
