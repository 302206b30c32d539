// Cursor auto-hide, the game's hide request and the cursor settings file.
#include "CursorAutoHide.h"

#include "File.h"
#include "ReadFile.h"
#include "WriteFile.h"

#include <string>

namespace {
// Shows or hides the cursor by rank: lost focus, a cursor outside the client area or an open menu
// shows it, then the game's request hides it, then the rest timer decides. Hide and Show call the
// backend only when the state flips, so repeated ticks cost no extra calls. Read and Write carry
// the auto-hide choice alone, as tag, version and flag.
constexpr std::string_view kTag = "VMC";
constexpr int32_t kVersion = 0;
} // namespace

void CursorAutoHide::Tick() {
    if (!backend_) return;
    int32_t x = 0, y = 0;
    platform::WindowRect client = backend_->GetPlacement();
    bool known = backend_->GetCursor(x, y);
    bool inside = known && x >= 0 && x < client.width && y >= 0 && y < client.height;
    if (!backend_->HasFocus() || !inside || menuOpen_) {
        Show();
        ResetRest();
    } else if (hiddenByGame_) {
        Hide();
    } else if (autoHideOn_) {
        CheckRest(x, y);
    }
}

void CursorAutoHide::CheckRest(int32_t x, int32_t y) {
    // A start of 0 means no position has been noted, so this call only records one.
    if (restStart_ != 0) {
        if (x == lastX_ && y == lastY_) {
            // Unsigned subtraction stays right when the clock wraps: a start of 4294967000 and a
            // reading of 2704 give 3000, which hides.
            if (!autoHidden_ && clock_() - restStart_ >= kRestDelay) {
                autoHidden_ = true;
                Hide();
            }
            return;
        }
        if (autoHidden_) {
            autoHidden_ = false;
            Show();
        }
    }
    lastX_ = x;
    lastY_ = y;
    restStart_ = clock_();
}

void CursorAutoHide::ResetRest() {
    // No point inside the client area is at -1, so the next check sees a move and starts the rest
    // anew.
    lastX_ = lastY_ = -1;
    autoHidden_ = false;
    restStart_ = clock_();
}

void CursorAutoHide::Hide() {
    if (!cursorShown_) return;
    if (backend_) backend_->ShowCursor(false);
    cursorShown_ = false;
}

void CursorAutoHide::Show() {
    if (cursorShown_) return;
    if (backend_) backend_->ShowCursor(true);
    cursorShown_ = true;
}

void CursorAutoHide::SetHideByGame(bool hide) {
    if (hide == hiddenByGame_) return;
    if (hide) {
        Hide();
    } else {
        Show();
        ResetRest();
    }
    hiddenByGame_ = hide;
}

void CursorAutoHide::SetAutoHide(bool on) {
    if (on == autoHideOn_) return;
    if (on) {
        ResetRest();
    } else if (!hiddenByGame_) {
        Show();
        ResetRest();
    }
    autoHideOn_ = on;
}

void CursorAutoHide::EndOfRun() {
    if (!hiddenByGame_) return;
    Show();
    ResetRest();
    hiddenByGame_ = false;
}

bool CursorAutoHide::Read(std::string_view settingsFolder) {
    std::string path = std::string(settingsFolder) + std::string(kFileName);
    if (!platform::IsFile(path)) return true;
    CReadFile file;
    std::string tag;
    int32_t version = 0;
    bool on = false;
    if (!file.Open(path) || !file.ReadString(tag) || tag != kTag || !file.ReadInt(version) ||
        version != kVersion || !file.ReadBool(on))
        return false;
    autoHideOn_ = on;
    return true;
}

bool CursorAutoHide::Write(std::string_view settingsFolder) const {
    CWriteFile file;
    return file.WriteString(kTag) && file.WriteInt(kVersion) && file.WriteBool(autoHideOn_) &&
           file.Save(std::string(settingsFolder) + std::string(kFileName));
}
