// DisplayModeSwitcher: picks and sets the screen mode that holds the game view in full
// screen, and gives the desktop its mode back.
#pragma once

#include "WindowBackend.h"

#include <cstdint>
#include <vector>

// The listed modes: each size and depth once, the small ones left out.
struct DisplayModeList {
    // Lists the screen's modes once; false, with a message, when none can be had.
    bool Create(platform::WindowBackend& backend);
    void AddMode(const platform::DisplayMode& mode);
    // The smallest listed mode at least as large in width, height and depth; -1 for none.
    int32_t FindBestMode(int32_t width, int32_t height, int32_t depth) const;
    // Sets the best mode for the view; its size in `outWidth` and `outHeight`.
    bool SwitchTo(platform::WindowBackend& backend, int32_t width, int32_t height, int32_t& outWidth,
                  int32_t& outHeight);
    bool Restore(platform::WindowBackend& backend);
    // Restores, then forgets the list.
    void Release(platform::WindowBackend& backend);

    bool created = false;
    std::vector<platform::DisplayMode> modes;
    bool modeSet = false;
    bool skipSmallModes = true; // below 640 x 480
};

struct DisplayModeSwitcher {
    enum Method : int32_t { ListedModes = 0, SmallestMode = 1, KeepDesktop = 2 };

    bool SwitchTo(platform::WindowBackend& backend, int32_t width, int32_t height, int32_t& outWidth,
                  int32_t& outHeight);
    bool Restore(platform::WindowBackend& backend);

    bool methodChosen = false;
    int32_t method = ListedModes;
    bool modeChanged = false; // a mode is in force that must be restored
    int32_t methodUsed = ListedModes;
    DisplayModeList list;

  private:
    bool SwitchToSmallestMode(platform::WindowBackend& backend, int32_t width, int32_t height,
                              int32_t& outWidth, int32_t& outHeight);
    void ApplySize(platform::WindowBackend& backend, int32_t width, int32_t height);
};
