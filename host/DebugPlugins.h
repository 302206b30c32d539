// DebugPluginList: the debug plug-ins of a debug-mode run and their popup on the menu bar.
#pragma once

#include "IDebugPlugin.h"
#include "MainMenu.h"

#include "Module.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

struct DebugPluginEntry {
    platform::ModuleHandle module = nullptr; // null when empty or unloaded
    IDebugPlugin* plugin = nullptr;          // null until created, and once its library is freed
    bool fromCommandLineFolder = false;      // found in the -D folder
};

// Plug-ins are ".ykb" shared libraries with the export "CreatePlugin". They live from the
// start of a debug-mode run to its end; the popup, once built, stays for the process and
// its items point at the entries by position.
class DebugPluginList {
  public:
    static constexpr int32_t kCapacity = 16;
    // The popup's place on the menu bar: after the program's own two popups.
    static constexpr size_t kPopupPosition = 2;

    DebugPluginList() = default;
    DebugPluginList(const DebugPluginList&) = delete;
    DebugPluginList& operator=(const DebugPluginList&) = delete;
    ~DebugPluginList() { UnloadDebugPlugins(); }

    // The command of the first entry's item; each further entry takes the next one.
    void SetFirstCommand(int32_t command) { firstCommand_ = command; }

    // Empties the list, then loads the "*.ykb" of the -D folder (when one is given) and
    // those of the game folder's "DP" folder, each group in byte order. The first plug-in
    // that fails ends the load with false (its message shown); those before it stay.
    bool LoadDebugPlugins(IPomelDebug* debug, std::string_view commandLineFolder,
                          std::string_view gameFolder);
    // Loads one library into the next entry, creates its plug-in and starts it. Each
    // failure is shown and answers false; a library that loaded keeps its entry (and is
    // freed by UnloadDebugPlugins) whatever fails after it.
    bool LoadDebugPlugin(std::string_view path, bool fromCommandLineFolder);
    // Puts the popup at its place on the menu bar, building it on the first call with
    // loaded plug-ins; a menu bar that has a popup there already is left as it is. True
    // with nothing done while no plug-in is loaded; false without a menu bar.
    bool BuildDebugPluginMenu(MainMenu* menuBar);
    // The item of entry `index` was chosen: its plug-in's OnCommand, when it has one.
    void OnDebugPluginCommand(int32_t index);
    // Terminates every plug-in and frees every library. The count and the popup stay, so
    // that a restart loads into the same entries behind the same items.
    void UnloadDebugPlugins();

    int32_t Count() const { return count_; }

  private:
    std::array<DebugPluginEntry, kCapacity> entries_{};
    int32_t count_ = 0;
    IPomelDebug* debug_ = nullptr;
    std::optional<MenuPopup> popup_; // null until built
    int32_t firstCommand_ = 0;
};
