// The headless window backend: no display; the client area is a picture in memory, and
// events come from SDL's queue, where tests and test libraries push them.
#include "WindowBackends.h"

#include "ActiveWindow.h"
#include "SdlEvents.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <deque>

namespace platform {

namespace {

// The screen a headless window pretends to be on, and the modes it offers.
constexpr DisplayMode kDesktopMode{1920, 1080, 32};
constexpr DisplayMode kDisplayModes[] = {{1920, 1080, 32}, {1280, 720, 32}, {1024, 768, 32}, {800, 600, 32}};

// Window changes the program asks for, such as Activate or Minimize, go through Queue, which
// applies them at once with Follow and stores the event for later. Events from SDL's queue are
// applied when PollEvent hands them out. Either way the state already shows the change when the
// caller reads the event. The focus is also published for the whole process, so it is changed
// through SetFocused and not by writing focused_.
class HeadlessWindowBackend : public WindowBackend {
  public:
    ~HeadlessWindowBackend() override {
        // The hint outlives this object, so a focused backend has to withdraw it; otherwise
        // ProcessHasActiveWindow would go on answering true.
        if (focused_) PublishHeadlessWindowActive(false);
        if (eventsStarted_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // Can be called again without Destroy: placement, focus, frame and text input start afresh,
    // while the minimum size, the display mode and the last cursor position carry over. The title
    // is ignored.
    bool Create(std::string_view, int32_t clientWidth, int32_t clientHeight) override {
        // The events subsystem is started once per backend and stays up across Destroy, so that
        // the destructor's single quit matches it.
        if (!eventsStarted_) {
            if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return false;
            eventsStarted_ = true;
        }
        created_ = true;
        placement_ = WindowRect{0, 0, clientWidth, clientHeight};
        SetFocused(false);
        minimized_ = false;
        frame_ = FrameImage{};
        textInputOn_ = false;
        textInputRect_ = WindowRect{};
        return true;
    }

    void Destroy() override {
        created_ = false;
        SetFocused(false);
        pending_.clear();
    }

    void* GetHandle() override { return created_ ? this : nullptr; }

    bool PollEvent(WindowEvent& event) override {
        if (!created_) return false;
        // The window's own events go out before SDL's. Queue has already applied them, so they are
        // not followed again here: replaying a queued Minimize after a later Restore would mark
        // the window minimized once more.
        if (!pending_.empty()) {
            event = pending_.front();
            pending_.pop_front();
            return true;
        }
        SDL_Event sdlEvent;
        while (SDL_PollEvent(&sdlEvent)) {
            if (!events_.Translate(sdlEvent, event)) continue;
            Follow(event);
            return true;
        }
        return false;
    }

    void WaitEvent(int32_t timeoutMilliseconds) override {
        // With an event already queued a wait would only delay it. The null pointer makes SDL
        // leave its event in the queue for PollEvent.
        if (pending_.empty()) SDL_WaitEventTimeout(nullptr, timeoutMilliseconds);
    }

    void Show(bool shown) override {
        // Showing a window gives it the focus, as a desktop would.
        if (created_ && shown && !focused_) Queue(WindowEvent{WindowEventType::Activate});
    }

    WindowRect GetPlacement() override { return created_ ? placement_ : WindowRect{}; }

    void SetPlacement(const WindowRect& placement) override {
        if (!created_) return;
        // The minimum wins over the request: with a minimum of 640 by 480, asking for 320 by 600
        // gives 640 by 600.
        int32_t width = std::max(placement.width, minimumWidth_);
        int32_t height = std::max(placement.height, minimumHeight_);
        bool resized = width != placement_.width || height != placement_.height;
        placement_ = WindowRect{placement.x, placement.y, width, height};
        // A mere move queues nothing. The Resize event carries the size after the minimum was
        // applied, with the width in x and the height in y.
        if (resized) Queue(WindowEvent{WindowEventType::Resize, 0, false, width, height});
    }

    void GetDecorationSize(int32_t& width, int32_t& height) override { width = height = 0; }

    // Takes effect at the next SetPlacement; the present size is not raised to it.
    void SetMinimumClientSize(int32_t width, int32_t height) override {
        minimumWidth_ = width;
        minimumHeight_ = height;
    }

    WindowRect GetScreen() override { return WindowRect{0, 0, mode_.width, mode_.height}; }
    bool IsMinimized() override { return created_ && minimized_; }

    bool Restore() override {
        if (!created_) return false;
        if (minimized_) Queue(WindowEvent{WindowEventType::Restore});
        return true;
    }

    void Activate() override {
        if (created_ && !focused_) Queue(WindowEvent{WindowEventType::Activate});
    }

    bool HasFocus() override { return created_ && focused_; }

    void Minimize() override {
        // Queue sets minimized_ at once, so a second call before the event is polled queues
        // nothing.
        if (created_ && !minimized_) Queue(WindowEvent{WindowEventType::Minimize});
    }

    std::vector<DisplayMode> ListDisplayModes() override {
        return std::vector<DisplayMode>(std::begin(kDisplayModes), std::end(kDisplayModes));
    }
    DisplayMode DesktopMode() override { return kDesktopMode; }

    // Changes just the pretended screen, and takes only a mode from kDisplayModes: 800 by 600 at
    // 32 bits is accepted, 801 by 600 is refused and the old mode kept. Null goes back to the
    // desktop's mode. The window keeps its size until SetFullScreenStyle places it.
    bool SetDisplayMode(const DisplayMode* mode) override {
        if (!mode) {
            mode_ = kDesktopMode;
            return true;
        }
        for (const DisplayMode& offered : kDisplayModes)
            if (offered == *mode) {
                mode_ = *mode;
                return true;
            }
        return false;
    }

    bool SetFullScreenStyle(bool fullScreen) override {
        if (!created_) return false;
        // Leaving full screen moves nothing: the caller has to set the old placement itself.
        if (fullScreen) SetPlacement(WindowRect{0, 0, mode_.width, mode_.height});
        return true;
    }

    void AllowScreenSaver(bool) override {}
    // Nothing is drawn: the commands a bar would post are pushed by the tests.
    void SetOverlay(WindowOverlay*, bool) override {}

    bool GetCursor(int32_t& x, int32_t& y) override {
        if (!created_ || !cursorKnown_) return false;
        x = cursorX_;
        y = cursorY_;
        return true;
    }

    bool WarpCursor(int32_t x, int32_t y) override {
        if (!created_) return false;
        cursorX_ = x;
        cursorY_ = y;
        cursorKnown_ = true;
        return true;
    }

    void ShowCursor(bool) override {}
    bool IsKeyDown(int32_t virtualKey) override { return events_.IsKeyDown(virtualKey); }

    // Only recorded: the tests read back what the window asked for.
    void SetTextInput(bool on) override {
        if (created_) textInputOn_ = on;
    }
    bool IsTextInputOn() override { return created_ && textInputOn_; }
    void SetTextInputRect(const WindowRect& rect) override {
        if (created_) textInputRect_ = rect;
    }
    WindowRect GetTextInputRect() override { return created_ ? textInputRect_ : WindowRect{}; }

    bool Present(const FrameSource& picture, const WindowRect& dirty, int32_t originX,
                 int32_t originY) override {
        if (!created_ || !picture.pixels) return false;
        // The frame follows the window's size late, at the first Present or ReadFrame after a
        // change. The new one starts black, and just the dirty part is filled in below.
        if (frame_.width != placement_.width || frame_.height != placement_.height) ClearFrame();
        // The dirty rectangle, clipped to the picture and to the client area.
        int32_t left = std::max({dirty.x, 0, -originX});
        // With an originY of -10 the picture's first 10 rows lie above the client area, so top is
        // at least 10 and picture row 10 lands on frame row 0.
        int32_t top = std::max({dirty.y, 0, -originY});
        int32_t right = std::min({dirty.x + dirty.width, picture.width, frame_.width - originX});
        int32_t bottom = std::min({dirty.y + dirty.height, picture.height, frame_.height - originY});
        for (int32_t y = top; y < bottom; ++y)
            std::memcpy(
                &frame_.pixels[(static_cast<size_t>(y + originY) * frame_.width + left + originX) * 4],
                picture.pixels + static_cast<ptrdiff_t>(y) * picture.pitch + left * 4,
                static_cast<size_t>(right - left) * 4);
        return true;
    }

    bool ReadFrame(FrameImage& image) override {
        if (!created_) return false;
        // After a resize with no Present yet, the caller gets a black picture of the new size.
        if (frame_.width != placement_.width || frame_.height != placement_.height) ClearFrame();
        image = frame_;
        return true;
    }

  private:
    void SetFocused(bool focused) {
        focused_ = focused;
        PublishHeadlessWindowActive(focused);
    }

    void Queue(const WindowEvent& event) {
        Follow(event);
        pending_.push_back(event);
    }

    // What a desktop would do with the window on this event.
    void Follow(const WindowEvent& event) {
        switch (event.type) {
        case WindowEventType::Activate:
            SetFocused(true);
            break;
        case WindowEventType::Deactivate:
            SetFocused(false);
            break;
        case WindowEventType::Minimize:
            minimized_ = true;
            break;
        case WindowEventType::Restore:
            minimized_ = false;
            break;
        case WindowEventType::Resize:
            placement_.width = event.x;
            placement_.height = event.y;
            break;
        case WindowEventType::Move:
            placement_.x = event.x;
            placement_.y = event.y;
            break;
        case WindowEventType::ButtonDown:
        case WindowEventType::ButtonUp:
        case WindowEventType::MouseMove:
            cursorX_ = event.x;
            cursorY_ = event.y;
            cursorKnown_ = true;
            break;
        default:
            break;
        }
    }

    // Opaque black: the bytes from index 3 on, in steps of 4, are the alpha and become 0xFF. A
    // negative size counts as 0, as it would otherwise turn into a huge byte count.
    void ClearFrame() {
        frame_.width = std::max(placement_.width, 0);
        frame_.height = std::max(placement_.height, 0);
        frame_.pixels.assign(static_cast<size_t>(frame_.width) * frame_.height * 4, 0);
        for (size_t i = 3; i < frame_.pixels.size(); i += 4)
            frame_.pixels[i] = 0xFF;
    }

    bool eventsStarted_ = false;
    bool created_ = false;
    WindowRect placement_;
    int32_t minimumWidth_ = 0;
    int32_t minimumHeight_ = 0;
    bool focused_ = false;
    bool minimized_ = false;
    bool cursorKnown_ = false;
    int32_t cursorX_ = 0;
    int32_t cursorY_ = 0;
    FrameImage frame_;
    DisplayMode mode_ = kDesktopMode;
    bool textInputOn_ = false;
    WindowRect textInputRect_;
    std::deque<WindowEvent> pending_; // what the desktop itself reports back
    // Its window id stays 0, so pushed events count whatever window they name.
    SdlEventTranslator events_;
};

} // namespace

std::unique_ptr<WindowBackend> CreateHeadlessWindowBackend() {
    return std::make_unique<HeadlessWindowBackend>();
}

} // namespace platform
