// The menu resource, the relabelled window-mode item and the accelerator table.
#include "MainMenu.h"

#include "Encoding.h"
#include "VirtualKeys.h"

#include <utility>

using platform::SystemText;

namespace {

// The source holds UTF-8 while MenuItem::text is CP932, so every label passes through SystemText.
MenuItem Item(int32_t command, const char* utf8) {
    return MenuItem{command, SystemText(utf8), false, true};
}

// Carries command 0 and the separator mark. SetItemText skips it by the mark, not by the number.
MenuItem Separator() {
    return MenuItem{0, {}, true, true};
}

struct Accelerator {
    int32_t virtualKey;
    int32_t command;
};

// The letter keys are reached by their distance from A, so S is LetterA + 18. The commands differ
// from the menu's own numbers, and OnCommand tells the two sets apart by the high word.
constexpr Accelerator kAccelerators[] = {
    {platform::vk::Return, command::ToggleFullScreenKey},
    {platform::vk::LetterA + ('S' - 'A'), command::SaveImageKey},
    {platform::vk::LetterA + ('R' - 'A'), command::RestartKey},
};

} // namespace

MainMenu MainMenu::Load() {
    MainMenu menu;
    // The runs of blanks line the shortcut names up in the popup: kept as they are.
    menu.popups.push_back(MenuPopup{SystemText("ｼｽﾃﾑ(&S)"),
                                    {Item(command::SaveImage, "画像保存(&S)...      Alt+S"), Separator(),
                                     Item(command::Restart, "再起動(&R)          Alt+R"), Separator(),
                                     Item(command::Exit, "終了(&X)             Alt+F4")},
                                    true});
    menu.popups.push_back(MenuPopup{SystemText("ﾍﾙﾌﾟ(&H)"), {Item(command::Version, "ﾊﾞｰｼﾞｮﾝ情報(&A)")}, true});
    return menu;
}

// ResetPlacement is 40032, past LastMenuCommand, and is handled in OnSysCommand. It is 0x9C60, so
// its low four bits are clear and it survives the mask applied there.
MenuPopup MainMenu::SystemPopup() {
    return MenuPopup{{}, {Item(command::ResetPlacement, "ｳｨﾝﾄﾞｳの位置とｻｲｽﾞを初期化(&I)"), Separator()}, true};
}

// Stops at the first item that sends the command, so a second item with the same number would keep
// its old text.
bool MainMenu::SetItemText(int32_t command, std::string_view textCp932) {
    for (MenuPopup& popup : popups)
        for (MenuItem& item : popup.items)
            if (!item.separator && item.command == command) {
                item.text = textCp932;
                return true;
            }
    return false;
}

void MainMenu::RelabelWindowMode(bool fullScreen) {
    // The result is dropped on purpose of the flow: without an item that sends WindowMode, nothing
    // changes.
    SetItemText(command::WindowMode, fullScreen ? SystemText("ｳｨﾝﾄﾞｳ(&W)          Alt+Enter")
                                                : SystemText("ﾌﾙｽｸﾘｰﾝ(&F)       Alt+Enter"));
}

bool InsertMenuPopup(MainMenu* menu, size_t position, std::string_view textCp932,
                     std::vector<MenuItem> items) {
    // A position equal to the count appends: with two popups, 2 is accepted and 3 is refused. The
    // insertion may move the popups in memory, so pointers to popups or items taken earlier must
    // not be used afterwards.
    if (!menu || position > menu->popups.size()) return false;
    menu->popups.insert(menu->popups.begin() + static_cast<ptrdiff_t>(position),
                        MenuPopup{std::string(textCp932), std::move(items), true});
    return true;
}

bool InsertMenuItem(MenuPopup* popup, size_t position, int32_t command, std::string_view textCp932) {
    // The same bounds as for a popup: the position may equal the count, which appends. Pointers to
    // items of this popup do not outlive the insertion.
    if (!popup || position > popup->items.size()) return false;
    popup->items.insert(popup->items.begin() + static_cast<ptrdiff_t>(position),
                        MenuItem{command, std::string(textCp932), false, true});
    return true;
}

std::optional<WParam> TranslateAccelerator(uint32_t message, WParam wParam) {
    // Keys pressed with Alt arrive as system keys.
    if (message != wm::SysKeyDown) return std::nullopt;
    // Alt+Enter gives MakeLong(40009, 1), that is 0x19C49. The high word 1 sends it to the
    // accelerator branch of OnCommand.
    for (const Accelerator& accelerator : kAccelerators)
        if (static_cast<int32_t>(wParam) == accelerator.virtualKey)
            return MakeLong(static_cast<uint32_t>(accelerator.command), 1);
    return std::nullopt;
}
