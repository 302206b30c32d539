// ToolkitWindow: one SDL window with its own renderer and toolkit context, for the
// host's dialogs, boxes and menus.
#pragma once

#include <SDL.h>
#include <imgui.h>

#include <deque>
#include <string>
#include <string_view>

namespace platform::ui {

// Starts SDL's video once for the process; false when there is no display to use.
bool StartVideo();
// Whether one of the process's own windows has the keyboard.
bool OwnWindowHasFocus();

// A toolkit context that draws with `renderer`, its face carrying the characters of
// `glyphText` (`ranges` keeps them; it must outlive the context).
ImGuiContext* CreateToolkitContext(SDL_Renderer* renderer, std::string_view glyphText, ImVector<ImWchar>& ranges);
void DestroyToolkitContext(ImGuiContext* context);
// Applies one event to the current context; true for a press or a release.
bool ApplyToolkitEvent(const SDL_Event& event);
// Starts a frame of the current context in the window: the pending input up to the first
// press or release, so that a press and its release land in different frames, and a move
// before a press lands in a frame of its own.
void BeginToolkitFrame(SDL_Window* window, std::deque<SDL_Event>& pending, uint64_t& lastFrame);

class ToolkitWindow {
  public:
    ToolkitWindow() = default;
    ToolkitWindow(const ToolkitWindow&) = delete;
    ToolkitWindow& operator=(const ToolkitWindow&) = delete;
    ~ToolkitWindow() { Close(); }

    // Opens the window hidden with a UTF-8 title and client size, centred on the owner
    // window (an SDL window, or null) and modal for it. `glyphText` holds every text the
    // window will draw, so that its face carries just those characters.
    bool Open(std::string_view utf8Title, int width, int height, void* owner, std::string_view glyphText,
              bool topmost);
    void Close();
    void Show();
    void SetTitle(std::string_view utf8Title);
    uint32_t Id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

    // An event for this window, applied at the next frame.
    void Queue(const SDL_Event& event) { pending_.push_back(event); }
    // Makes the context current and starts a frame; the queued input is applied up to the
    // first press or release, so that a press and its release land in different frames.
    void BeginFrame();
    // Draws the frame and shows it.
    void EndFrame();
    // Whether the key (an SDL scancode) went down in this frame.
    bool KeyPressed(SDL_Scancode key) const;

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    ImGuiContext* context_ = nullptr;
    ImVector<ImWchar> glyphRanges_;
    std::deque<SDL_Event> pending_;
    uint64_t lastFrame_ = 0;
};

} // namespace platform::ui
