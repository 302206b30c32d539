// The message queue: posted messages, backend events as window messages, and timers.
#include "MessageQueue.h"

#include "CWindow.h"

#include "Clock.h"
#include "VirtualKeys.h"

#include <algorithm>

using platform::WindowEvent;
using platform::WindowEventType;

namespace {

// Packs x into the low word and y into the high word, 16 bits each: (10, 20) becomes 0x0014000A. A
// negative coordinate travels as its low 16 bits, so the reader has to take the words as signed.
LParam PointParam(int32_t x, int32_t y) {
    return static_cast<LParam>(MakeLong(static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
}

} // namespace

// The same clock stamps the timers and later measures them, so all its readings must come from one
// time base in milliseconds.
MessageQueue::MessageQueue(ClockSource clock) : clock_(clock) {}

void MessageQueue::SetEventWindow(CWindow* window) {
    eventWindow_ = window;
    if (!window || !window->Backend()) return;
    // Seeds the last known client size. Without it the first resize would be compared with an old
    // size or with 0 x 0, and could pass for a drag.
    platform::WindowRect placement = window->Backend()->GetPlacement();
    clientWidth_ = placement.width;
    clientHeight_ = placement.height;
}

bool MessageQueue::Peek(Message& message) {
    if (posted_.empty() && eventWindow_) {
        WindowEvent event;
        // An event may yield no message, such as a resize answered by asking for another size, so
        // polling goes on until one is queued or the backend has no more. The event window is
        // tested on each turn because handling an event can run its window procedure, which may
        // detach it.
        while (posted_.empty() && eventWindow_ && eventWindow_->Backend()->PollEvent(event))
            PostEventMessages(event);
    }
    if (!posted_.empty()) {
        message = posted_.front();
        posted_.pop_front();
        return true;
    }
    // Timers come last, so one that is due waits until no message is queued and no event is left.
    return TakeDueTimer(message);
}

void MessageQueue::Wait() {
    // The wait lasts at most 100 ms, less when a timer falls due sooner: one of 50 ms set 30 ms
    // ago cuts it to 20.
    int32_t timeout = 100;
    uint32_t now = clock_();
    for (const Timer& timer : timers_) {
        // Unsigned subtraction stays right when the clock wraps: set at 0xFFFFFFF0 and read at
        // 0x10, the elapsed time is 32.
        uint32_t elapsed = now - timer.setAt;
        // An overdue timer is caught before the subtraction, which would wrap to a huge value
        // otherwise.
        timeout = std::min<int32_t>(
            timeout, elapsed >= timer.interval ? 0 : static_cast<int32_t>(timer.interval - elapsed));
    }
    // Nothing is waited for when a message is already queued or a timer is due, since Peek can
    // deliver at once.
    if (!posted_.empty() || timeout == 0) return;
    if (eventWindow_)
        eventWindow_->Backend()->WaitEvent(timeout);
    else
        platform::SleepMilliseconds(static_cast<uint32_t>(timeout));
}

void MessageQueue::SetTimer(CWindow* window, uint32_t id, uint32_t intervalMilliseconds) {
    // Removing the old entry keeps one timer per window and id, and setting it again starts its
    // interval afresh.
    KillTimer(window, id);
    timers_.push_back(Timer{window, id, intervalMilliseconds, clock_()});
}

void MessageQueue::KillTimer(CWindow* window, uint32_t id) {
    std::erase_if(timers_, [&](const Timer& timer) { return timer.window == window && timer.id == id; });
}

// Messages and timers hold bare window pointers, so anything left behind would be delivered to a
// window that no longer exists.
void MessageQueue::ForgetWindow(CWindow* window) {
    std::erase_if(posted_, [&](const Message& message) { return message.window == window; });
    std::erase_if(timers_, [&](const Timer& timer) { return timer.window == window; });
    if (eventWindow_ == window) eventWindow_ = nullptr;
}

bool MessageQueue::TakeDueTimer(Message& message) {
    uint32_t now = clock_();
    for (Timer& timer : timers_) {
        if (now - timer.setAt < timer.interval) continue;
        // Counted from now, not from the missed moment. A 10 ms timer looked at after 35 ms gives
        // one message and is next due at 45, so late ones do not pile up.
        timer.setAt = now;
        message = Message{timer.window, wm::Timer, timer.id, 0};
        return true;
    }
    return false;
}

void MessageQueue::PostButton(uint32_t downMessage, uint32_t upMessage, const WindowEvent& event) {
    uint32_t message = event.type == WindowEventType::ButtonDown ? downMessage : upMessage;
    Post(Message{eventWindow_, message, 0, PointParam(event.x, event.y)});
}

// Runs only while there is an event window, which Peek has tested. Most events become one message,
// some become several, and the size events go through OnResized, which may post none.
void MessageQueue::PostEventMessages(const WindowEvent& event) {
    CWindow* window = eventWindow_;
    switch (event.type) {
    case WindowEventType::KeyDown:
        Post(Message{window, event.systemKey ? wm::SysKeyDown : wm::KeyDown,
                     static_cast<WParam>(event.virtualKey), 0});
        break;
    case WindowEventType::KeyUp:
        Post(Message{window, event.systemKey ? wm::SysKeyUp : wm::KeyUp,
                     static_cast<WParam>(event.virtualKey), 0});
        break;
    case WindowEventType::ButtonDown:
    case WindowEventType::ButtonUp:
        if (event.virtualKey == platform::vk::LButton)
            PostButton(wm::LButtonDown, wm::LButtonUp, event);
        else if (event.virtualKey == platform::vk::RButton)
            PostButton(wm::RButtonDown, wm::RButtonUp, event);
        else
            PostButton(wm::MButtonDown, wm::MButtonUp, event);
        break;
    case WindowEventType::MouseMove:
        Post(Message{window, wm::MouseMove, 0, PointParam(event.x, event.y)});
        break;
    case WindowEventType::Wheel: {
        // The rotation travels in a signed 16-bit word: a big turn goes in several messages.
        int32_t left = event.wheelDelta;
        // Both signs are clamped, and each part has the sign of what is left, so the loop ends at
        // 0. With 120 to a notch, a turn of 5000 goes out as 3840 and then 1160. A turn of 0 posts
        // nothing.
        while (left != 0) {
            int32_t part = std::clamp(left, -32 * wm::WheelDelta, 32 * wm::WheelDelta);
            Post(Message{window, wm::MouseWheel, MakeLong(0, static_cast<uint32_t>(part)), 0});
            left -= part;
        }
        break;
    }
    case WindowEventType::Activate:
        Post(Message{window, wm::Activate, MakeLong(wm::ActivateActive, 0), 0});
        break;
    case WindowEventType::Deactivate:
        Post(Message{window, wm::Activate, MakeLong(wm::ActivateInactive, 0), 0});
        break;
    case WindowEventType::Minimize:
        // The high word 1 marks the window as minimized. The size message is posted directly
        // instead of through OnResized, so the last real client size is kept for the comparison
        // after the restore.
        Post(Message{window, wm::Activate, MakeLong(wm::ActivateInactive, 1), 0});
        Post(Message{window, wm::Size, wm::SizeMinimized, 0});
        break;
    case WindowEventType::Restore: {
        // The size is read from the backend, not from the event. When it equals the last known
        // size, OnResized finds no edge and only posts WM_SIZE.
        platform::WindowRect placement = window->Backend()->GetPlacement();
        OnResized(placement.width, placement.height);
        break;
    }
    case WindowEventType::Resize:
        OnResized(event.x, event.y);
        break;
    case WindowEventType::Move:
        Post(Message{window, wm::Move, 0, PointParam(event.x, event.y)});
        break;
    case WindowEventType::Expose:
        Post(Message{window, wm::Paint, 0, 0});
        break;
    case WindowEventType::Command:
        Post(Message{window, wm::Command, event.command, 0});
        break;
    case WindowEventType::SysCommand:
        Post(Message{window, wm::SysCommand, event.command, 0});
        break;
    case WindowEventType::MenuSelect:
        // A closed menu is a high word of 0xFFFF with no menu; an open popup is MF_POPUP.
        if (static_cast<int64_t>(event.command) < 0)
            Post(Message{window, wm::MenuSelect, MakeLong(0, 0xFFFF), 0});
        else
            Post(Message{window, wm::MenuSelect, MakeLong(static_cast<uint32_t>(event.command), 0x0010), 1});
        break;
    // Like characters typed on a system with the code page: a byte a message.
    case WindowEventType::Text:
        // The cast through uint8_t keeps a byte such as 0x82 from being sign-extended where char
        // is signed. A two-byte character arrives as two messages, lead byte first.
        for (char byte : event.text)
            Post(Message{window, wm::Char, static_cast<uint8_t>(byte), 0});
        break;
    // A signal to end the process is a close like the user's: it asks first.
    case WindowEventType::Close:
    case WindowEventType::Quit:
        Post(Message{window, wm::Close, 0, 0});
        break;
    }
}

// Works out which edge was dragged, offers the size to the window by WM_SIZING, and then either
// asks the desktop for the corrected size or accepts this one and posts WM_SIZE. It calls the
// window procedure directly, so that code runs inside Peek.
void MessageQueue::OnResized(int32_t width, int32_t height) {
    CWindow* window = eventWindow_;
    platform::WindowBackend& backend = *window->Backend();
    uint32_t edge = 0;
    // Only a size the user drags goes through the window's aspect rule.
    const bool fromProgram = width == programWidth_ && height == programHeight_;
    // The expected size counts once. Cleared here, it cannot excuse a later drag that happens to
    // end at the same size.
    if (fromProgram) programWidth_ = programHeight_ = 0;
    if (width > 0 && height > 0 && !fromProgram) {
        // The edge is guessed from what changed: from 800 x 600 to 900 x 600 is the right edge, a
        // change of both is the corner. An unchanged size leaves 0 and skips WM_SIZING.
        if (width != clientWidth_ && height != clientHeight_)
            edge = sizing_edge::BottomRight;
        else if (width != clientWidth_)
            edge = sizing_edge::Right;
        else if (height != clientHeight_)
            edge = sizing_edge::Bottom;
    }
    if (edge != 0) {
        // The desktop has already sized the window: the window's answer to WM_SIZING
        // is applied afterwards, and the desktop then reports the size it took.
        int32_t decorationWidth = 0, decorationHeight = 0;
        // WM_SIZING speaks of the whole window while the backend deals in client sizes. The
        // decoration is added for the rectangle and taken off again from the answer: 800 x 600
        // with 16 x 39 of frame is offered as 816 x 639.
        backend.GetDecorationSize(decorationWidth, decorationHeight);
        platform::WindowRect placement = backend.GetPlacement();
        SizingRect rect{placement.x, placement.y, placement.x + width + decorationWidth,
                        placement.y + height + decorationHeight};
        // The window procedure writes its answer into `rect`, so a copy is needed to see whether
        // it changed anything.
        SizingRect asked = rect;
        if (window->WindowProc(wm::Sizing, edge, reinterpret_cast<LParam>(&rect)) != 0) {
            platform::WindowRect wanted{rect.left, rect.top, rect.right - rect.left - decorationWidth,
                                        rect.bottom - rect.top - decorationHeight};
            bool changed = rect.left != asked.left || rect.top != asked.top || rect.right != asked.right ||
                           rect.bottom != asked.bottom;
            // A desktop that refuses the size it was asked for is not asked again.
            bool askedBefore = wanted.width == requestedWidth_ && wanted.height == requestedHeight_;
            // Say a drag to 900 x 600 is answered with 900 x 675. That size is remembered and
            // requested, and no WM_SIZE is posted yet. If the desktop reports 900 x 600 again, the
            // same answer counts as asked before and 900 x 600 is accepted, which ends the
            // exchange.
            if (changed && !askedBefore) {
                requestedWidth_ = wanted.width;
                requestedHeight_ = wanted.height;
                backend.SetPlacement(wanted);
                return;
            }
        }
    }
    // The exchange is over, so the next drag may ask for the same size again.
    requestedWidth_ = requestedHeight_ = 0;
    // An empty size is still passed on as WM_SIZE, but does not replace the last real one.
    if (width > 0 && height > 0) {
        clientWidth_ = width;
        clientHeight_ = height;
    }
    Post(Message{window, wm::Size, wm::SizeRestored,
                 static_cast<LParam>(MakeLong(static_cast<uint32_t>(width), static_cast<uint32_t>(height)))});
}
