// MainMenu: the main window's menu bar, its system popup and accelerator keys, and the
// command numbers they send.
#pragma once

#include "WindowMessages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace command {
inline constexpr int32_t WindowMode = 40002; // no item carries it in the menu as loaded
inline constexpr int32_t SaveImage = 40004;
inline constexpr int32_t Restart = 40006;
inline constexpr int32_t Exit = 40008;
inline constexpr int32_t ToggleFullScreenKey = 40009;
inline constexpr int32_t SaveImageKey = 40011;
inline constexpr int32_t RestartKey = 40013;
inline constexpr int32_t Version = 40018;
inline constexpr int32_t FirstDebugPlugin = 40020;
inline constexpr int32_t LastDebugPlugin = 40029;
// The menu command table covers exactly this range.
inline constexpr int32_t FirstMenuCommand = 40002;
inline constexpr int32_t LastMenuCommand = 40029;
// The system popup's item.
inline constexpr int32_t ResetPlacement = 40032;
} // namespace command

// System commands (WM_SYSCOMMAND's wParam, low four bits cleared).
namespace sys_command {
inline constexpr uint32_t Minimize = 0xF020;
inline constexpr uint32_t Maximize = 0xF030;
inline constexpr uint32_t Close = 0xF060;
inline constexpr uint32_t Restore = 0xF120;
inline constexpr uint32_t ScreenSave = 0xF140;
} // namespace sys_command

struct MenuItem {
    int32_t command = 0;
    std::string text; // CP932; empty for a separator
    bool separator = false;
    bool enabled = true;
};

struct MenuPopup {
    std::string text; // CP932
    std::vector<MenuItem> items;
    bool enabled = true;
};

struct MainMenu {
    // The menu bar as the program's resource defines it: "ｼｽﾃﾑ(&S)" and "ﾍﾙﾌﾟ(&H)".
    static MainMenu Load();
    // The window's system popup: the placement reset and a separator.
    static MenuPopup SystemPopup();

    // Changes the text of the item that sends `command`, keeping the command; false when
    // no item sends it.
    bool SetItemText(int32_t command, std::string_view textCp932);
    // Offers the other of window and full screen on the item that sends 40002.
    void RelabelWindowMode(bool fullScreen);

    std::vector<MenuPopup> popups;
};

// The menu utilities of the debug plug-ins: a popup (with its items) at a position of the
// menu bar, an item with its command at a position of a popup. False without a menu or
// when the position lies beyond the end.
bool InsertMenuPopup(MainMenu* menu, size_t position, std::string_view textCp932,
                     std::vector<MenuItem> items = {});
bool InsertMenuItem(MenuPopup* popup, size_t position, int32_t command, std::string_view textCp932);

// The accelerator table: Alt+Enter, Alt+S and Alt+R. The WM_COMMAND wParam (high word 1)
// for a WM_SYSKEYDOWN of one of them, else nothing.
std::optional<WParam> TranslateAccelerator(uint32_t message, WParam wParam);
