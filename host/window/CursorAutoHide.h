// CursorAutoHide: hides the cursor when it rests over the window or when the game asks,
// and keeps the auto-hide setting in "MouseCursorSetting.sav".
#pragma once

#include "WindowBackend.h"

#include <cstdint>
#include <string>
#include <string_view>

class CursorAutoHide {
  public:
    using ClockSource = uint32_t (*)();

    explicit CursorAutoHide(ClockSource clock) : clock_(clock) {}
    void SetBackend(platform::WindowBackend* backend) { backend_ = backend; }

    // On every timer tick and cursor move: shows, hides or watches the cursor.
    void Tick();
    void SetHideByGame(bool hide);
    bool IsHiddenByGame() const { return hiddenByGame_; }
    void SetAutoHide(bool on);
    bool IsAutoHideOn() const { return autoHideOn_; }
    void SetMenuOpen(bool open) { menuOpen_ = open; }
    // A restarted run starts with the cursor the game had not hidden.
    void EndOfRun();

    // The settings folder ends in a backslash. A missing file is true and changes
    // nothing; a damaged one is false and leaves auto-hide as it was.
    bool Read(std::string_view settingsFolder);
    bool Write(std::string_view settingsFolder) const;

    static constexpr std::string_view kFileName = "MouseCursorSetting.sav";
    // How long the cursor rests before it hides.
    static constexpr uint32_t kRestDelay = 3000;

  private:
    void CheckRest(int32_t x, int32_t y);
    void ResetRest();
    void Hide();
    void Show();

    ClockSource clock_;
    platform::WindowBackend* backend_ = nullptr;
    bool autoHideOn_ = false;
    bool autoHidden_ = false;
    int32_t lastX_ = -1;
    int32_t lastY_ = -1;
    uint32_t restStart_ = 0; // 0: no movement seen yet
    bool hiddenByGame_ = false;
    bool menuOpen_ = false;
    bool cursorShown_ = true; // the one hide step this record may take
};
