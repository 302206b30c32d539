// MenuBar: a menu bar drawn with the toolkit across the top of an SDL window, above its
// client area. A chosen item posts its command as the window's command event; opening and
// closing a popup posts the menu-select event.
#pragma once

#include "Dialog.h"
#include "WindowOverlay.h"

#include <SDL.h>
#include <imgui.h>

#include <deque>
#include <string>
#include <vector>

namespace platform::ui {

struct MenuBarItem {
    int32_t command = 0;
    std::string text; // UTF-8, "&" marks the access key
    bool separator = false;
    bool enabled = true;
    bool systemCommand = false; // sent as a system command
};

struct MenuBarPopup {
    std::string text; // UTF-8; empty for the window's icon popup
    std::vector<MenuBarItem> items;
    bool enabled = true;
};

class MenuBar final : public WindowOverlay {
  public:
    MenuBar() = default;
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;
    ~MenuBar() { Attach(nullptr, nullptr); }

    void SetPopups(std::vector<MenuBarPopup> popups);

    void Attach(SDL_Window* window, SDL_Renderer* renderer) override;
    int32_t Height() override;
    bool OnEvent(const SDL_Event& event) override;
    void Draw() override;

    // Where the last frame drew each popup's title and each open item, for tests.
    struct DrawnItem {
        int32_t popup;
        int32_t command; // 0 for a popup title
        PixelRect rect;
    };
    const std::vector<DrawnItem>& Drawn() const { return drawn_; }

  private:
    static std::string Label(const std::string& text);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    ImGuiContext* context_ = nullptr;
    ImVector<ImWchar> glyphRanges_;
    std::vector<MenuBarPopup> popups_;
    std::vector<DrawnItem> drawn_;
    std::deque<SDL_Event> pending_;
    int32_t openPopup_ = -1;
    bool glyphsStale_ = true;
};

} // namespace platform::ui
