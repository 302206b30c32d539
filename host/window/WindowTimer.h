// WindowTimer: the main window's 200 ms timer (cursor auto-hide, full-screen hover).
#pragma once

#include "MessageQueue.h"

// Registers one repeating timer with the message queue and remembers the window and queue it used,
// so that Stop kills exactly that timer and does nothing when none is running.
class WindowTimer {
  public:
    static constexpr uint32_t kId = 1;
    static constexpr uint32_t kInterval = 200;

    void Start(CWindow& window, MessageQueue& queue) {
        Stop();
        queue.SetTimer(&window, kId, kInterval);
        window_ = &window;
        queue_ = &queue;
    }
    void Stop() {
        if (!window_) return;
        queue_->KillTimer(window_, kId);
        window_ = nullptr;
        queue_ = nullptr;
    }

  private:
    CWindow* window_ = nullptr;
    MessageQueue* queue_ = nullptr;
};
