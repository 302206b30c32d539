// The modal loop shared by the toolkit's windows.
#pragma once

#include <vector>

namespace platform::ui {

// True for the events that carry input for the window they name.
bool IsInputEvent(const SDL_Event& event);
// The window an event names; 0 for none.
uint32_t EventWindowId(const SDL_Event& event);

template <typename Frame>
void RunModalLoop(uint32_t windowId, Frame frame) {
    std::vector<SDL_Event> deferred;
    for (;;) {
        SDL_Event event;
        bool any = SDL_WaitEventTimeout(&event, 30) != 0;
        std::vector<SDL_Event> own;
        while (any) {
            const uint32_t target = EventWindowId(event);
            if (target == windowId)
                own.push_back(event);
            else if (!IsInputEvent(event))
                deferred.push_back(event);
            any = SDL_PollEvent(&event) != 0;
        }
        if (!frame(own)) break;
    }
    for (SDL_Event& event : deferred)
        SDL_PushEvent(&event);
}

} // namespace platform::ui
