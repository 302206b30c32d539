// The SDL window backend: a real window, its events, and presentation through a
// streaming texture drawn 1:1 on a black client area.
#include "WindowBackends.h"

#include "SdlEvents.h"

#include "DebugOutput.h"

#include <SDL.h>
#include <algorithm>
#include <optional>
#include <string>

namespace platform {

namespace {

// The SDL window's data naming its backend.
constexpr const char* kBackendOfWindow = "platform.WindowBackend";

// SDL keeps just its latest error, so this has to run straight after the failing call, before any
// clean-up that calls SDL again.
void ReportSdlError(const char* what) {
    DebugOutput((std::string(what) + ": " + SDL_GetError()).c_str());
}

// Callers speak of the client area, SDL of the whole window, whose top strip the overlay's bar may
// take up. Placement, cursor, drawing and mouse events are converted between the two with Bar().
// With a bar of 20, a client area of 640 by 480 is a window of 640 by 500, and client row 0 is
// window row 20.
class SdlWindowBackend : public WindowBackend {
  public:
    // The window and what hangs on it have to go while SDL's video is still up.
    ~SdlWindowBackend() override {
        Destroy();
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Create(std::string_view utf8Title, int32_t clientWidth, int32_t clientHeight) override {
        // A second Create replaces the window. It also lets go of the overlay, so SetOverlay has
        // to come after Create, not before.
        Destroy();
        // The hints are set once, before video starts. videoStarted_ outlives Destroy, so a later
        // Create finds video already running.
        if (!videoStarted_) {
            // The window's close box asks the game first; it must not end SDL's loop itself.
            SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
            // Full screen minimizes only when the settings ask for it, through the window.
            SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
            // The input method draws its own composition, next to the text input rectangle.
            SDL_SetHint(SDL_HINT_IME_INTERNAL_EDITING, "1");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                ReportSdlError("SDL video");
                return false;
            }
            videoStarted_ = true;
        }
        // A string_view need not end in a NUL, which SDL's title must.
        std::string title(utf8Title);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientWidth,
                                   clientHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (!window_) {
            ReportSdlError("SDL window");
            return false;
        }
        // The frame cycle paces itself: no wait for the vertical blank here.
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        // When the default choice gives no renderer, SDL's software one is tried before giving up.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            ReportSdlError("SDL renderer");
            Destroy();
            return false;
        }
        // SDL gives a new window a new id; with the old one kept, the translator would drop this
        // window's events.
        events_.SetWindowId(SDL_GetWindowID(window_));
        SDL_SetWindowData(window_, kBackendOfWindow, this);
        // SDL starts text input with its video; outside text entry it must leave the keys alone.
        SetTextInput(false);
        return true;
    }

    void Destroy() override {
        // The order matters: the overlay gives up the window and renderer it was attached to while
        // they still exist, and the texture goes before its renderer, which would otherwise free
        // it first. With the pointers nulled, a second call finds nothing left to destroy.
        if (overlay_) overlay_->Attach(nullptr, nullptr);
        overlay_ = nullptr;
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        textureWidth_ = textureHeight_ = 0;
        textInputRect_ = WindowRect{};
    }

    void* GetHandle() override { return window_; }

    bool PollEvent(WindowEvent& event) override {
        SDL_Event sdlEvent;
        while (SDL_PollEvent(&sdlEvent)) {
            // The overlay sees an event first. One that it takes does not reach the translator, so
            // a press on its bar leaves the key state alone.
            if (!ToClientArea(sdlEvent)) continue;
            if (events_.Translate(sdlEvent, event)) return true;
        }
        return false;
    }

    void SetOverlay(WindowOverlay* overlay, bool overClient) override {
        if (overlay == overlay_ && overClient == overlayOverClient_) return;
        // Read with the old bar, before overlay_ changes, and set again below with the new one.
        // When a bar of 20 arrives, a client area at y 100 and 480 high stays where it is, while
        // the window around it goes to y 80 and a height of 500.
        WindowRect client = GetPlacement();
        if (overlay_) overlay_->Attach(nullptr, nullptr);
        overlay_ = overlay;
        overlayOverClient_ = overClient;
        if (overlay_ && window_) overlay_->Attach(window_, renderer_);
        if (window_ && !overClient) SetPlacement(client);
    }

    void WaitEvent(int32_t timeoutMilliseconds) override {
        SDL_WaitEventTimeout(nullptr, timeoutMilliseconds);
    }

    void Show(bool shown) override {
        if (!window_) return;
        if (shown)
            SDL_ShowWindow(window_);
        else
            SDL_HideWindow(window_);
    }

    WindowRect GetPlacement() override {
        WindowRect placement;
        if (!window_) return placement;
        SDL_GetWindowPosition(window_, &placement.x, &placement.y);
        SDL_GetWindowSize(window_, &placement.width, &placement.height);
        placement.y += Bar();
        placement.height -= Bar();
        return placement;
    }

    void SetPlacement(const WindowRect& placement) override {
        if (!window_) return;
        SDL_SetWindowSize(window_, placement.width, placement.height + Bar());
        SDL_SetWindowPosition(window_, placement.x, placement.y - Bar());
    }

    void GetDecorationSize(int32_t& width, int32_t& height) override {
        int top = 0, left = 0, bottom = 0, right = 0;
        width = height = 0;
        if (!window_ || SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return;
        width = left + right;
        // With borders of 1 at the sides and the bottom, a title bar of 30 and an overlay bar of
        // 20, the result is 2 by 51.
        height = top + bottom + Bar();
    }

    void SetMinimumClientSize(int32_t width, int32_t height) override {
        if (window_) SDL_SetWindowMinimumSize(window_, width, height + Bar());
    }

    WindowRect GetScreen() override {
        SDL_Rect bounds{0, 0, 0, 0};
        int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return WindowRect{};
        return WindowRect{bounds.x, bounds.y, bounds.w, bounds.h};
    }

    bool IsMinimized() override {
        return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
    }

    bool Restore() override {
        if (!window_) return false;
        SDL_RestoreWindow(window_);
        return true;
    }

    void Minimize() override {
        if (window_) SDL_MinimizeWindow(window_);
    }

    std::vector<DisplayMode> ListDisplayModes() override {
        std::vector<DisplayMode> modes;
        const int display = Display();
        const int count = SDL_GetNumDisplayModes(display);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode sdlMode{};
            if (SDL_GetDisplayMode(display, i, &sdlMode) != 0) continue;
            // Modes differing only in refresh rate are one mode here.
            const DisplayMode mode{sdlMode.w, sdlMode.h, SDL_BYTESPERPIXEL(sdlMode.format) * 8};
            if (std::find(modes.begin(), modes.end(), mode) == modes.end()) modes.push_back(mode);
        }
        return modes;
    }

    DisplayMode DesktopMode() override {
        SDL_DisplayMode sdlMode{};
        if (SDL_GetDesktopDisplayMode(Display(), &sdlMode) != 0) return DisplayMode{};
        return DisplayMode{sdlMode.w, sdlMode.h, SDL_BYTESPERPIXEL(sdlMode.format) * 8};
    }

    // Picks the mode without entering full screen: SetFullScreenStyle does that, going by
    // fullScreenMode_. Only width and height are asked for; the mode's colour depth is not
    // compared.
    bool SetDisplayMode(const DisplayMode* mode) override {
        if (!window_) return false;
        if (!mode) {
            fullScreenMode_.reset();
            // Leaving a changed mode gives the desktop its own back.
            if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window_, 0);
            return true;
        }
        SDL_DisplayMode wanted{};
        wanted.w = mode->width;
        wanted.h = mode->height;
        SDL_DisplayMode closest{};
        // SDL answers with the nearest mode that is large enough, so a wish for 1000 by 700 may
        // give 1024 by 768. Anything but the exact size is refused.
        if (!SDL_GetClosestDisplayMode(Display(), &wanted, &closest) || closest.w != mode->width ||
            closest.h != mode->height)
            return false;
        if (SDL_SetWindowDisplayMode(window_, &closest) != 0) return false;
        fullScreenMode_ = *mode;
        return true;
    }

    bool SetFullScreenStyle(bool fullScreen) override {
        if (!window_) return false;
        // 0 is a plain window. Full screen changes the display's mode only when SetDisplayMode has
        // picked one; otherwise the window covers the desktop as it is.
        const Uint32 flags = !fullScreen       ? 0
                             : fullScreenMode_ ? SDL_WINDOW_FULLSCREEN
                                               : SDL_WINDOW_FULLSCREEN_DESKTOP;
        return SDL_SetWindowFullscreen(window_, flags) == 0;
    }

    void AllowScreenSaver(bool allowed) override {
        if (allowed)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }

    void Activate() override {
        if (!window_) return;
        SDL_RaiseWindow(window_);
        // Without a window manager nobody else hands out the focus.
        SDL_SetWindowInputFocus(window_);
    }

    bool HasFocus() override {
        return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
    }

    bool GetCursor(int32_t& x, int32_t& y) override {
        if (!window_) return false;
        int screenX = 0, screenY = 0, windowX = 0, windowY = 0;
        SDL_GetGlobalMouseState(&screenX, &screenY);
        SDL_GetWindowPosition(window_, &windowX, &windowY);
        // The global position is known outside the window as well, so the result may be negative
        // or lie past the client area. A mouse at 500, 320 with the window at 400, 200 and a bar
        // of 20 gives 100, 100.
        x = screenX - windowX;
        y = screenY - windowY - Bar();
        return true;
    }

    bool WarpCursor(int32_t x, int32_t y) override {
        if (!window_) return false;
        SDL_WarpMouseInWindow(window_, x, y + Bar());
        return true;
    }

    void ShowCursor(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

    bool IsKeyDown(int32_t virtualKey) override { return events_.IsKeyDown(virtualKey); }

    void SetTextInput(bool on) override {
        if (!window_) return;
        if (on)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
        textInputOn_ = on;
    }
    bool IsTextInputOn() override { return window_ && textInputOn_; }

    void SetTextInputRect(const WindowRect& rect) override {
        if (!window_) return;
        SDL_Rect area{rect.x, rect.y, rect.width, rect.height};
        SDL_SetTextInputRect(&area);
        textInputRect_ = rect;
    }
    WindowRect GetTextInputRect() override { return window_ ? textInputRect_ : WindowRect{}; }

    bool Present(const FrameSource& picture, const WindowRect& dirty, int32_t originX,
                 int32_t originY) override {
        if (!renderer_ || !picture.pixels || picture.width <= 0 || picture.height <= 0) return false;
        if (!EnsureTexture(picture.width, picture.height)) return false;
        // Clipped to the picture: a dirty x of -5 with a width of 20 gives x 0 and a width of 15.
        SDL_Rect area{std::max(dirty.x, 0), std::max(dirty.y, 0), 0, 0};
        area.w = std::min(dirty.x + dirty.width, picture.width) - area.x;
        area.h = std::min(dirty.y + dirty.height, picture.height) - area.y;
        // An empty rectangle skips just the upload; the picture already in the texture is still
        // drawn and shown.
        if (area.w > 0 && area.h > 0) {
            const uint8_t* first =
                picture.pixels + static_cast<ptrdiff_t>(area.y) * picture.pitch + area.x * 4;
            if (SDL_UpdateTexture(texture_, &area, first, picture.pitch) != 0) return false;
        }
        // Kept for ReadFrame, which draws the same picture again later.
        originX_ = originX;
        originY_ = originY;
        if (!Draw()) return false;
        // It has to follow Draw, whose clear would wipe it out, and come before the present, or it
        // would miss this frame.
        if (overlay_) overlay_->Draw();
        SDL_RenderPresent(renderer_);
        return true;
    }

    void SetVsync(bool on) override {
        // The setting belongs to the renderer, and Create asks for none, so it has to be made
        // again after a new Create.
        if (renderer_) SDL_RenderSetVSync(renderer_, on ? 1 : 0);
    }

    bool ReadFrame(FrameImage& image) override {
        if (!renderer_) return false;
        int width = 0, height = 0;
        if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0)
            return false;
        // The presented buffer may be gone after the swap: draw the last picture again.
        if (!Draw()) return false;
        // The client area only, without the bar above it.
        const SDL_Rect client{0, Bar(), width, height - Bar()};
        if (client.h <= 0) return false;
        image.width = client.w;
        image.height = client.h;
        image.pixels.assign(static_cast<size_t>(client.w) * client.h * 4, 0);
        // Draw leaves out the overlay, so one lying over the client area is not in the image. Rows
        // are packed at four bytes a pixel, in memory B, G, R, A on a little-endian machine, the
        // order WriteBmp24 reads.
        return SDL_RenderReadPixels(renderer_, &client, SDL_PIXELFORMAT_ARGB8888, image.pixels.data(),
                                    client.w * 4) == 0;
    }

  private:
    // Keeps the texture while the size stays the same, so that Present need upload just the dirty
    // part. A new texture holds nothing of the old picture: after a size change the first dirty
    // rectangle has to cover the whole picture.
    bool EnsureTexture(int32_t width, int32_t height) {
        if (texture_ && textureWidth_ == width && textureHeight_ == height) return true;
        if (texture_) SDL_DestroyTexture(texture_);
        // A little-endian ARGB word is B, G, R, A in memory, the surface's own layout.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width,
                                     height);
        if (!texture_) {
            ReportSdlError("SDL texture");
            textureWidth_ = textureHeight_ = 0;
            return false;
        }
        // The surface's alpha bytes carry no meaning on the screen.
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        textureWidth_ = width;
        textureHeight_ = height;
        return true;
    }

    // Black client area with the picture at the origin.
    bool Draw() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        if (SDL_RenderClear(renderer_) != 0) return false;
        if (!texture_) return true;
        SDL_Rect target{originX_, originY_ + Bar(), textureWidth_, textureHeight_};
        return SDL_RenderCopy(renderer_, texture_, nullptr, &target) == 0;
    }

    // The one source of the offset between window rows and client rows; 0 without an overlay or
    // with one lying over the client area. The height is asked for anew each time, so a change in
    // it counts from the next call.
    int32_t Bar() const { return overlay_ && window_ && !overlayOverClient_ ? overlay_->Height() : 0; }

    // Gives the overlay its events and moves the rest into client coordinates; false for
    // an event the overlay took.
    bool ToClientArea(SDL_Event& event) {
        if (!overlay_ || !window_) return true;
        const int32_t bar = Bar();
        const uint32_t id = SDL_GetWindowID(window_);
        switch (event.type) {
        case SDL_MOUSEMOTION:
            if (event.motion.windowID != id) return true;
            if (overlay_->OnEvent(event)) return false;
            // Shifted only after the overlay has looked, since it gets window coordinates. A move
            // at row 12 over a bar of 20 that it does not take becomes client row -8.
            event.motion.y -= bar;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.windowID != id) return true;
            if (overlay_->OnEvent(event)) return false;
            event.button.y -= bar;
            return true;
        case SDL_WINDOWEVENT:
            // Makes these events agree with GetPlacement: with a bar of 20, a height of 500
            // becomes 480, and below a y of 80 becomes 100.
            if (event.window.windowID == id && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                event.window.data2 -= bar;
            if (event.window.windowID == id && event.window.event == SDL_WINDOWEVENT_MOVED)
                event.window.data2 += bar;
            return true;
        default:
            return true;
        }
    }

    int Display() const {
        const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
        return display < 0 ? 0 : display;
    }

    bool videoStarted_ = false;
    std::optional<DisplayMode> fullScreenMode_; // a mode of its own while full screen
    WindowOverlay* overlay_ = nullptr;
    bool overlayOverClient_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int32_t textureWidth_ = 0;
    int32_t textureHeight_ = 0;
    int32_t originX_ = 0;
    int32_t originY_ = 0;
    bool textInputOn_ = false;
    WindowRect textInputRect_;
    SdlEventTranslator events_;
};

} // namespace

// An SDL window leads to its backend through the data that Create stored, and gives null if it was
// made elsewhere. Any other handle is taken for a backend pointer, which is what the headless
// GetHandle returns.
WindowBackend* WindowBackendOfHandle(void* handle) {
    if (!handle) return nullptr;
    // SDL checks that a pointer is one of its windows by its first field alone, so a headless
    // backend (or a backend handed over itself) is told apart safely.
    SDL_Window* window = static_cast<SDL_Window*>(handle);
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetWindowID(window) != 0)
        return static_cast<WindowBackend*>(SDL_GetWindowData(window, kBackendOfWindow));
    return static_cast<WindowBackend*>(handle);
}

std::unique_ptr<WindowBackend> CreateSdlWindowBackend() {
    return std::make_unique<SdlWindowBackend>();
}

} // namespace platform
