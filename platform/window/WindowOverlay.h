// WindowOverlay: something a window backend draws above the client area, outside it: the
// menu bar. The backend keeps the client area below it and hands it the events there.
#pragma once

#include <cstdint>

union SDL_Event;
struct SDL_Renderer;
struct SDL_Window;

namespace platform {

class WindowOverlay {
  public:
    // The window it is drawn in; null windows detach it.
    virtual void Attach(SDL_Window* window, SDL_Renderer* renderer) = 0;
    // Pixels it takes above the client area.
    virtual int32_t Height() = 0;
    // An event of the window, in window coordinates; true when the overlay took it (the
    // pointer on it, or one of its popups open).
    virtual bool OnEvent(const SDL_Event& event) = 0;
    // Draws it, after the picture and before the frame is shown.
    virtual void Draw() = 0;

  protected:
    ~WindowOverlay() = default;
};

} // namespace platform
