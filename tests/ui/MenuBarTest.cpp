// The menu bar in a window of SDL's dummy video driver: a click on a popup's title opens
// it (a menu selection), a click on an item posts its command and closes it.
#include "MenuBar.h"

#include "ScopedEnvironment.h"

#include "SdlEvents.h"
#include "ToolkitWindow.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::ui;

// Drives a MenuBar with made-up SDL events and checks where it draws its items and which user
// events it posts. SetUp gives the bar two popups and a hidden window, then empties the event
// queue. A test draws once so that positions exist, looks an item up, clicks inside its rectangle
// and reads the posted events back. The SDL queue is shared by the whole process, so events left
// in it would show up in the next read.
class MenuBarWindow : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(StartVideo());
        window_ = SDL_CreateWindow("bar", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer_, nullptr);
        // The popup numbers in the tests are positions in this list: 0 is the icon popup with the
        // empty title, 1 the titled one.
        bar_.SetPopups({{"", {{40032, "初期化(&I)", false, true, true}}, true},
                        {"ｼｽﾃﾑ(&S)", {{40004, "画像保存(&S)", false, true, false}, {0, "", true, true, false},
                                      {40008, "終了(&X)", false, false, false}}, true}});
        bar_.Attach(window_, renderer_);
        // Creating the window queues events of its own, and an earlier test may have left some;
        // Posted() must start from an empty queue.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The bar is a member and outlives TearDown, so it lets go of the window and renderer
        // before they are destroyed.
        bar_.Attach(nullptr, nullptr);
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
    }

    // A click at (x, y): press and release, each drawn in a frame of its own.
    void Click(float x, float y) {
        // The motion goes first, so the pointer is already in place when the button goes down.
        for (Uint32 type : {Uint32(SDL_MOUSEMOTION), Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
            SDL_Event event{};
            event.type = type;
            if (type == SDL_MOUSEMOTION) {
                // Motion and button events keep their position in different members of the union.
                // The casts drop any fraction of a pixel.
                event.motion.x = static_cast<Sint32>(x);
                event.motion.y = static_cast<Sint32>(y);
            } else {
                event.button.button = SDL_BUTTON_LEFT;
                event.button.x = static_cast<Sint32>(x);
                event.button.y = static_cast<Sint32>(y);
            }
            bar_.OnEvent(event);
        }
        // The frames are drawn after the whole gesture, so an opened or closed popup already shows
        // in the drawn list when Click returns.
        for (int frame = 0; frame < 4; ++frame)
            bar_.Draw();
    }
    // Titles are looked up as command 0. The result points into the bar's own list, so look it up
    // again after drawing; null means it is not drawn at the moment.
    const MenuBar::DrawnItem* Drawn(int32_t popup, int32_t command) const {
        for (const MenuBar::DrawnItem& item : bar_.Drawn())
            if (item.popup == popup && item.command == command) return &item;
        return nullptr;
    }
    // The user events posted since the last call: code and data.
    std::vector<std::pair<int32_t, intptr_t>> Posted() {
        std::vector<std::pair<int32_t, intptr_t>> posted;
        SDL_Event event;
        // SDL_GETEVENT removes what it returns, so each call starts where the last one stopped.
        // Other event types stay queued.
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_USEREVENT, SDL_USEREVENT) == 1)
            posted.emplace_back(event.user.code, reinterpret_cast<intptr_t>(event.user.data1));
        return posted;
    }

    // Set while the fixture is constructed, so the dummy driver is chosen before SetUp starts the
    // video.
    ScopedEnvironment environment_{"SDL_VIDEODRIVER", "dummy"};
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    MenuBar bar_;
};

TEST_F(MenuBarWindow, ItemsPostTheirCommandsAndPopupsTheMenuSelection) {
    bar_.Draw();
    EXPECT_EQ(bar_.Height(), 22);
    const MenuBar::DrawnItem* title = Drawn(1, 0);
    ASSERT_NE(title, nullptr);
    EXPECT_LT(title->rect.y + title->rect.height, 23.0f);
    Click(title->rect.x + 4, title->rect.y + 4);
    const MenuBar::DrawnItem* item = Drawn(1, 40004);
    ASSERT_NE(item, nullptr) << "the popup did not open";
    // Opening a popup posts its position.
    EXPECT_EQ(Posted(), (std::vector<std::pair<int32_t, intptr_t>>{{platform::kMenuSelectEventCode, 1}}));

    Click(item->rect.x + item->rect.width / 2, item->rect.y + item->rect.height / 2);
    // The command comes before the -1 that reports the popup closed; the comparison checks this
    // order too.
    EXPECT_EQ(Posted(), (std::vector<std::pair<int32_t, intptr_t>>{{platform::kCommandEventCode, 40004},
                                                                   {platform::kMenuSelectEventCode, -1}}));
    // The icon popup's items are system commands.
    Click(Drawn(0, 0)->rect.x + 4, 4);
    // Stops the test here if the popup is shut, as the next line dereferences the same lookup
    // twice.
    ASSERT_NE(Drawn(0, 40032), nullptr);
    Click(Drawn(0, 40032)->rect.x + 20, Drawn(0, 40032)->rect.y + 9);
    EXPECT_EQ(Posted(), (std::vector<std::pair<int32_t, intptr_t>>{{platform::kMenuSelectEventCode, 0},
                                                                   {platform::kSysCommandEventCode, 40032},
                                                                   {platform::kMenuSelectEventCode, -1}}));
}

TEST_F(MenuBarWindow, TheBarTakesOnlyEventsOnItOrWhileAPopupIsOpen) {
    bar_.Draw();
    SDL_Event below{};
    below.type = SDL_MOUSEBUTTONDOWN;
    below.button.button = SDL_BUTTON_LEFT;
    below.button.x = 100;
    below.button.y = 100;
    // The bar is 22 high, so y = 100 is outside it and y = 5 below is on it; the return value says
    // whether the bar took the event.
    EXPECT_FALSE(bar_.OnEvent(below));
    SDL_Event onBar = below;
    onBar.button.y = 5;
    EXPECT_TRUE(bar_.OnEvent(onBar));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(bar_.OnEvent(key));
}

} // namespace
