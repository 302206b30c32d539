// MessageQueue: the thread's window messages: posted ones, the window backend's events
// turned into messages, and window timers.
#pragma once

#include "WindowMessages.h"

#include "WindowBackend.h"

#include <cstdint>
#include <deque>
#include <vector>

class MessageQueue {
  public:
    using ClockSource = uint32_t (*)();

    explicit MessageQueue(ClockSource clock);

    void Post(const Message& message) { posted_.push_back(message); }
    void PostQuit(int32_t exitCode) {
        posted_.push_back(Message{nullptr, wm::Quit, static_cast<WParam>(exitCode), 0});
    }
    // Takes the next message: posted ones first, then the events of the window whose
    // backend this queue reads, then a timer that is due. False when nothing is waiting.
    bool Peek(Message& message);
    // Sleeps until an event may be waiting or the next timer is due.
    void Wait();

    // The window whose backend events become its messages; null stops reading them.
    void SetEventWindow(CWindow* window);
    // Replaces a timer of the same window and id. A timer is due `interval` ms after it
    // was set or last delivered; like a system timer it never piles up.
    void SetTimer(CWindow* window, uint32_t id, uint32_t intervalMilliseconds);
    void KillTimer(CWindow* window, uint32_t id);
    // The event window is being sized by the program itself: when the desktop reports this
    // client size next, it is passed on as WM_SIZE without the drag's WM_SIZING.
    void ExpectClientSizeFromProgram(int32_t width, int32_t height) {
        programWidth_ = width;
        programHeight_ = height;
    }
    // Drops everything queued for the window and its timers (it is gone).
    void ForgetWindow(CWindow* window);

  private:
    struct Timer {
        CWindow* window;
        uint32_t id;
        uint32_t interval;
        uint32_t setAt;
    };

    void PostEventMessages(const platform::WindowEvent& event);
    void PostButton(uint32_t downMessage, uint32_t upMessage, const platform::WindowEvent& event);
    // A size the desktop gave the window: WM_SIZING first, which may ask for another.
    void OnResized(int32_t width, int32_t height);
    bool TakeDueTimer(Message& message);

    ClockSource clock_;
    std::deque<Message> posted_;
    std::vector<Timer> timers_;
    CWindow* eventWindow_ = nullptr;
    int32_t clientWidth_ = 0; // the last client size told to the event window
    int32_t clientHeight_ = 0;
    int32_t requestedWidth_ = 0; // the size last asked of the desktop after WM_SIZING
    int32_t requestedHeight_ = 0;
    int32_t programWidth_ = 0; // the size the program last set itself; 0 once reported back
    int32_t programHeight_ = 0;
};
