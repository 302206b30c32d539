// A user for dialog windows under SDL's dummy video driver: each step pushes the events
// of one click or key press into the dialog's window, a few frames apart.
#pragma once

#include "DialogRunner.h"
#include "ScopedEnvironment.h"

#include <functional>
#include <vector>

class ScriptedUser {
  public:
    // Windows of SDL's dummy video driver, not the headless answers.
    ScriptedUser();
    ~ScriptedUser();

    void Click(int32_t controlId);
    void ClickAt(float x, float y);
    void Press(SDL_Scancode key);
    // The desktop's close of the window (its close box).
    void CloseWindow();

    // Frames the dialog drew.
    int Frames() const { return frames_; }
    // The dialog as the last frame showed it.
    std::vector<platform::ui::Control> LastControls() const { return lastControls_; }

  private:
    static void Observe(platform::ui::Dialog& dialog, uint32_t windowId, void* self);

    ScopedEnvironment environment_;
    std::vector<std::function<void(platform::ui::Dialog&, uint32_t)>> steps_;
    size_t next_ = 0;
    int frames_ = 0;
    std::vector<platform::ui::Control> lastControls_;
};
