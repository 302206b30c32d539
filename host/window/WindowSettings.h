// WindowSettings: how the main window was shown at the last orderly close, kept in
// "WindowSetting.sav" from that close to the next start.
#pragma once

#include <cstdint>
#include <string_view>

struct WindowSettings {
    bool keepDesktopMode = false;
    int32_t scalingFilterMode = 0; // 0 bilinear, 1 bicubic
    bool verticalSync = false;
    bool restorePosition = false;
    bool minimizeOnDeactivate = true;
    bool fullScreenAtExit = false;
    int32_t windowX = -1;
    int32_t windowY = -1;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;

    // The settings folder ends in a backslash. A missing file is true and changes
    // nothing. A damaged one is false; the fields read before the damage keep their new
    // values.
    bool Read(std::string_view settingsFolder);
    // False only when the file exists and cannot be removed.
    static bool Delete(std::string_view settingsFolder);
    // The version-3 file, replacing the old one whole or not at all.
    bool Write(std::string_view settingsFolder) const;

    static constexpr std::string_view kFileName = "WindowSetting.sav";
};
