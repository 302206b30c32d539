// The cursor record's interfaces: IMouseCursorConfig, IHideMouseCursorByGame, and
// IMouseCursorPos (a member of the system, placing the cursor through the view).
#pragma once

#include "CursorAutoHide.h"
#include "ViewCursor.h"

#include "IHideMouseCursorByGame.h"
#include "IMouseCursor.h"

// Thin adapters that forward interface calls to cursor objects they do not own, so those objects
// must outlive them. With a null target a query or change answers false, and a hide request does
// nothing. The record proxies get their target when constructed, the position one later through
// SetCursor.
class CMouseCursorConfigProxy : public IMouseCursorConfig {
  public:
    explicit CMouseCursorConfigProxy(CursorAutoHide* record) : record_(record) {}

    bool SetConfig(int32_t type, int32_t value) override {
        // Type 0, the auto-hide switch, is the one setting known here.
        if (type != 0 || !record_) return false;
        record_->SetAutoHide(value != 0);
        return true;
    }
    bool GetConfig(int32_t type, int32_t* value) override {
        if (type != 0 || !record_) return false;
        if (value) *value = record_->IsAutoHideOn() ? 1 : 0;
        return true;
    }

  private:
    CursorAutoHide* record_;
};

class CHideMouseCursorByGameProxy : public IHideMouseCursorByGame {
  public:
    explicit CHideMouseCursorByGameProxy(CursorAutoHide* record) : record_(record) {}

    void SetHide(bool hide) override {
        if (record_) record_->SetHideByGame(hide);
    }
    // Reports the game's request, not what is visible: Tick still shows the cursor outside the
    // client area.
    bool IsHide() override { return record_ && record_->IsHiddenByGame(); }

  private:
    CursorAutoHide* record_;
};

class CMouseCursorPos : public IMouseCursorPos {
  public:
    void SetCursor(ViewCursor* cursor) { cursor_ = cursor; }
    bool SetPos(int32_t x, int32_t y) override { return cursor_ && cursor_->SetPosInView(x, y); }

  private:
    ViewCursor* cursor_ = nullptr;
};
