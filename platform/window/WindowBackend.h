// WindowBackend: one platform window with its events, cursor and presentation, and the
// table of backends (an SDL window, or a headless one that shows nothing).
#pragma once

#include "WindowEvent.h"
#include "WindowOverlay.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

struct WindowRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// A picture of 32-bit pixels, B, G, R, A in memory, rows `pitch` bytes apart.
struct FrameSource {
    const uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// A mode of the screen; the depth is bits per pixel.
struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    bool operator==(const DisplayMode&) const = default;
};

// What the window shows: rows of width * 4 bytes, B, G, R, A.
struct FrameImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

// Positions are screen coordinates of the client area's top-left corner; sizes are
// client sizes. Every operation on a backend without a window does nothing and answers
// false, zero or null.
class WindowBackend {
  public:
    virtual ~WindowBackend() = default;

    // Opens the window hidden, with a UTF-8 title and the given client size.
    virtual bool Create(std::string_view utf8Title, int32_t clientWidth, int32_t clientHeight) = 0;
    virtual void Destroy() = 0;
    // The owner for message boxes; null without a window.
    virtual void* GetHandle() = 0;

    // The next queued event, false when the queue is empty. The live key state below
    // follows the events as they are taken.
    virtual bool PollEvent(WindowEvent& event) = 0;
    // Sleeps until an event is queued or the time is up.
    virtual void WaitEvent(int32_t timeoutMilliseconds) = 0;

    virtual void Show(bool shown) = 0;
    virtual WindowRect GetPlacement() = 0;
    // Moves and sizes the client area; the size the window really took is read back with
    // GetPlacement.
    virtual void SetPlacement(const WindowRect& placement) = 0;
    // The window's decoration: outer size minus client size.
    virtual void GetDecorationSize(int32_t& width, int32_t& height) = 0;
    virtual void SetMinimumClientSize(int32_t width, int32_t height) = 0;
    // The screen the window is on.
    virtual WindowRect GetScreen() = 0;
    virtual bool IsMinimized() = 0;
    virtual bool Restore() = 0;
    virtual void Minimize() = 0;
    // Gives the window the keyboard focus and raises it.
    virtual void Activate() = 0;
    virtual bool HasFocus() = 0;

    // The cursor in client coordinates (it may lie outside the client area); false when
    // the backend does not know where it is.
    virtual bool GetCursor(int32_t& x, int32_t& y) = 0;
    // Puts the cursor at a client point.
    virtual bool WarpCursor(int32_t x, int32_t y) = 0;
    virtual void ShowCursor(bool shown) = 0;
    // Whether the key (a virtual-key number, mouse buttons included) is down now.
    virtual bool IsKeyDown(int32_t virtualKey) = 0;

    // Text events (typed characters, the input method) come only while text input is on;
    // off, the input method takes no keys. It starts off with every window.
    virtual void SetTextInput(bool on) = 0;
    virtual bool IsTextInputOn() = 0;
    // Where the input method draws its composition, in client coordinates.
    virtual void SetTextInputRect(const WindowRect& rect) = 0;
    virtual WindowRect GetTextInputRect() = 0;

    // Copies the rectangle (x, y, w, h) of the picture to the client area with the
    // picture's origin at (originX, originY); the rest of the client area is black.
    // The picture must be the same size on every call until the client size changes.
    virtual bool Present(const FrameSource& picture, const WindowRect& dirty, int32_t originX,
                         int32_t originY) = 0;
    // Reads back what the window shows.
    virtual bool ReadFrame(FrameImage& image) = 0;
    // Whether Present waits for the screen's vertical blank (off at first; the GPU device asks
    // for it). A backend without a screen ignores it.
    virtual void SetVsync(bool on) {}

    // The screen's modes, each size and depth once, in the order the system lists them;
    // empty when they cannot be had.
    virtual std::vector<DisplayMode> ListDisplayModes() = 0;
    // The mode the desktop runs in.
    virtual DisplayMode DesktopMode() = 0;
    // The mode the screen takes while the window is full screen; null for the desktop's.
    // False when the system refuses it.
    virtual bool SetDisplayMode(const DisplayMode* mode) = 0;
    // Full screen: no frame, on top, over the whole screen in the mode set; or back to a
    // framed window (placed again by the caller).
    virtual bool SetFullScreenStyle(bool fullScreen) = 0;
    // Whether the screen saver may start.
    virtual void AllowScreenSaver(bool allowed) = 0;
    // Draws the overlay (the menu bar) above the client area, the window growing by its
    // height while the client area keeps its size; or, `overClient`, over the top of the
    // client area (the full-screen bar). Null: none.
    virtual void SetOverlay(WindowOverlay* overlay, bool overClient = false) = 0;
};

// "sdl" or "headless"; null for any other name.
std::unique_ptr<WindowBackend> CreateWindowBackend(std::string_view name);
// "headless" when ORBISK_HEADLESS=1, else "sdl".
std::string_view DefaultWindowBackendName();

// The backend whose GetHandle answered `handle` (its SDL window, or a headless backend
// itself), or the backend when `handle` is one; null for null. For the layers that are
// handed a window handle and present into it (the GPU device).
WindowBackend* WindowBackendOfHandle(void* handle);

} // namespace platform
