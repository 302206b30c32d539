// The window settings a game may change: the picture is presented again at once when its
// filter or vertical sync changes.
#include "CWindowSettingProxy.h"

#include "CMainWindow.h"

namespace {
enum SettingType : uint32_t { KeepDesktopMode = 0, ScalingFilterMode = 1, VerticalSync = 2, RestorePosition = 3,
                              MinimizeOnDeactivate = 4 };
}

bool CWindowSettingProxy::SetValue(int32_t type, int32_t value) {
    WindowSettings& settings = window_.Settings();
    // Compared unsigned: a negative type is out of range like 5.
    switch (static_cast<uint32_t>(type)) {
    case KeepDesktopMode:
        window_.SetKeepDesktopMode(value != 0);
        return true;
    case ScalingFilterMode:
        if (settings.scalingFilterMode != value) {
            settings.scalingFilterMode = value;
            window_.PresentMainSurface();
        }
        return true;
    case VerticalSync:
        // Kept only when the device option takes it; the answer is true either way.
        if (settings.verticalSync != (value != 0) && window_.GetDXOption().SetOption(1, value != 0 ? 1 : 0)) {
            settings.verticalSync = value != 0;
            window_.PresentMainSurface();
        }
        return true;
    case RestorePosition:
        settings.restorePosition = value != 0;
        return true;
    case MinimizeOnDeactivate:
        settings.minimizeOnDeactivate = value != 0;
        return true;
    default:
        return false;
    }
}

bool CWindowSettingProxy::GetValue(int32_t type, int32_t* value) {
    const WindowSettings& settings = window_.Settings();
    int32_t answer = 0;
    switch (static_cast<uint32_t>(type)) {
    case KeepDesktopMode:
        answer = settings.keepDesktopMode;
        break;
    case ScalingFilterMode:
        answer = settings.scalingFilterMode;
        break;
    case VerticalSync:
        answer = settings.verticalSync;
        break;
    case RestorePosition:
        answer = settings.restorePosition;
        break;
    case MinimizeOnDeactivate:
        answer = settings.minimizeOnDeactivate;
        break;
    default:
        return false;
    }
    if (value) *value = answer;
    return true;
}
