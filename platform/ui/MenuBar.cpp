// The menu bar: an ImGui menu bar over the top strip of the window, its popups drawn
// below it; commands and menu selections go back to the window as SDL user events.
#include "MenuBar.h"
#include "MenuBarLayout.h"

#include "SdlEvents.h"
#include "ToolkitWindow.h"
#include "UiFont.h"

#include <imgui_impl_sdlrenderer.h>

namespace platform::ui {
namespace {

constexpr float kBarHeight = static_cast<float>(kMenuBarHeight);
constexpr const char* kIconTitle = "\xE2\x96\xA0"; // the window's icon: a black square

void PostMenuSelect(int32_t popup) {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    event.user.code = kMenuSelectEventCode;
    event.user.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(popup));  // -1: closed
    SDL_PushEvent(&event);
}

float EventY(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        return static_cast<float>(event.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return static_cast<float>(event.button.y);
    default:
        return -1.0f;
    }
}

} // namespace

std::string MenuBar::Label(const std::string& text) {
    // The access-key marks of the resource texts are not drawn; "&&" stands for "&".
    std::string label;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
        if (text[i] == '&') ++i;
        label += text[i];
    }
    return label;
}

void MenuBar::SetPopups(std::vector<MenuBarPopup> popups) {
    popups_ = std::move(popups);
    glyphsStale_ = true;
}

void MenuBar::Attach(SDL_Window* window, SDL_Renderer* renderer) {
    DestroyToolkitContext(context_);
    context_ = nullptr;
    window_ = window;
    renderer_ = renderer;
    pending_.clear();
    openPopup_ = -1;
    glyphsStale_ = true;
}

int32_t MenuBar::Height() {
    return window_ ? static_cast<int32_t>(kBarHeight) : 0;
}

bool MenuBar::OnEvent(const SDL_Event& event) {
    if (!window_) return false;
    const bool onBar = EventY(event) >= 0.0f && EventY(event) < kBarHeight;
    const bool input = event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN ||
                       event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEWHEEL;
    if (!input) return false;
    // The bar sees the pointer everywhere, so that it knows when it has left.
    pending_.push_back(event);
    return onBar || openPopup_ >= 0;
}

void MenuBar::Draw() {
    if (!window_) return;
    if (glyphsStale_ || !context_) {
        std::string glyphs = kIconTitle;
        for (const MenuBarPopup& popup : popups_) {
            glyphs += popup.text;
            for (const MenuBarItem& item : popup.items)
                glyphs += item.text;
        }
        DestroyToolkitContext(context_);
        context_ = CreateToolkitContext(renderer_, glyphs, glyphRanges_);
        glyphsStale_ = false;
    }
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    uint64_t lastFrame = 0;
    BeginToolkitFrame(window_, pending_, lastFrame);
    drawn_.clear();
    int32_t opened = -1;
    if (ImGui::BeginMainMenuBar()) {
        for (size_t p = 0; p < popups_.size(); ++p) {
            const MenuBarPopup& popup = popups_[p];
            // The icon popup stands where the window's system menu would.
            const std::string title = (popup.text.empty() ? std::string(kIconTitle) : Label(popup.text)) +
                                      "##popup" + std::to_string(p);
            const bool open = ImGui::BeginMenu(title.c_str(), popup.enabled);
            const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
            drawn_.push_back({static_cast<int32_t>(p), 0, PixelRect{min.x, min.y, max.x - min.x, max.y - min.y}});
            if (!open) continue;
            opened = static_cast<int32_t>(p);
            for (const MenuBarItem& item : popup.items) {
                if (item.separator) {
                    ImGui::Separator();
                    continue;
                }
                const std::string label = Label(item.text) + "##" + std::to_string(item.command);
                if (ImGui::MenuItem(label.c_str(), nullptr, false, item.enabled))
                    PostCommandEvent(item.systemCommand ? kSysCommandEventCode : kCommandEventCode,
                                     static_cast<uint64_t>(item.command));
                const ImVec2 itemMin = ImGui::GetItemRectMin(), itemMax = ImGui::GetItemRectMax();
                drawn_.push_back({static_cast<int32_t>(p), item.command,
                                  PixelRect{itemMin.x, itemMin.y, itemMax.x - itemMin.x, itemMax.y - itemMin.y}});
            }
            ImGui::EndMenu();
        }
        ImGui::EndMainMenuBar();
    }
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    ImGui::SetCurrentContext(previous);
    if (opened != openPopup_) {
        // Opening a popup and closing the last one are menu selections of the window.
        openPopup_ = opened;
        PostMenuSelect(opened);
    }
}

} // namespace platform::ui
