// The menu resource and accelerators, the system commands, and IWindowSetting on a
// headless main window.
#include "CMainSystem.h"
#include "CFullScreenMenu.h"
#include "CMainWindow.h"
#include "MainMenu.h"
#include "SdlInput.h"

#include "MessageBoxLog.h"
#include "TemporaryFolder.h"

#include "Encoding.h"
#include "FilePath.h"
#include "IFullScreen.h"
#include "IShutdown.h"
#include "IWindow.h"
#include "IWindowSetting.h"
#include "VirtualKeys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace window_test;
using testing::ElementsAre;

// Checks the menu model, the accelerator table, the full-screen bar and a headless main window,
// comparing what each reports after a call or message. The menu tests work on plain values; the
// WindowCommands tests build a whole system, send messages to WindowProc or change settings
// through an interface, then read the window, its backend and its mode switcher. The bar and the
// hover timer are first tested alone with times the test supplies, then once through the window in
// real time. Menu texts are CP932 and pass through this conversion before they are compared with
// UTF-8 literals.
std::string Utf8(const std::string& cp932) {
    return platform::Cp932ToUtf8(cp932);
}

// The gap before a shortcut is made of spaces that belong to the text, so the counts in the
// expectations have to match exactly.
std::string Blanks(size_t count) {
    return std::string(count, ' ');
}

TEST(MainMenuResource, TextsAndCommandsAreTheResourcesOwn) {
    const MainMenu menu = MainMenu::Load();
    ASSERT_EQ(menu.popups.size(), 2u);
    EXPECT_EQ(Utf8(menu.popups[0].text), "ｼｽﾃﾑ(&S)");
    EXPECT_EQ(Utf8(menu.popups[1].text), "ﾍﾙﾌﾟ(&H)");
    // Both popups are flattened in order into one list. A separator is entered as -1 whatever
    // command it stores, so five entries come from the first popup and the last one from the
    // second.
    std::vector<std::pair<int32_t, std::string>> items;
    for (const MenuPopup& popup : menu.popups)
        for (const MenuItem& item : popup.items)
            items.emplace_back(item.separator ? -1 : item.command, Utf8(item.text));
    EXPECT_THAT(items, ElementsAre(std::pair<int32_t, std::string>{40004, "画像保存(&S)..." + Blanks(6) + "Alt+S"},
                                   std::pair<int32_t, std::string>{-1, ""},
                                   std::pair<int32_t, std::string>{40006, "再起動(&R)" + Blanks(10) + "Alt+R"},
                                   std::pair<int32_t, std::string>{-1, ""},
                                   std::pair<int32_t, std::string>{40008, "終了(&X)" + Blanks(13) + "Alt+F4"},
                                   std::pair<int32_t, std::string>{40018, "ﾊﾞｰｼﾞｮﾝ情報(&A)"}));
    // The system popup is built separately from the loaded menu, and its closing separator is part
    // of what it delivers.
    const MenuPopup system = MainMenu::SystemPopup();
    ASSERT_EQ(system.items.size(), 2u);
    EXPECT_EQ(system.items[0].command, 40032);
    EXPECT_EQ(Utf8(system.items[0].text), "ｳｨﾝﾄﾞｳの位置とｻｲｽﾞを初期化(&I)");
    EXPECT_TRUE(system.items[1].separator);
}

TEST(MainMenuResource, TheWindowModeItemIsRelabelledOnlyWhereOneExists) {
    MainMenu menu = MainMenu::Load();
    // The resource holds no 40002: relabelling finds nothing and changes nothing.
    EXPECT_FALSE(menu.SetItemText(40002, "x"));
    menu.RelabelWindowMode(true);
    EXPECT_EQ(menu.popups[0].items.size(), 5u);
    // An item inserted with the utilities is relabelled by the mode.
    ASSERT_TRUE(InsertMenuItem(&menu.popups[0], 0, 40002, "?"));
    menu.RelabelWindowMode(true);
    EXPECT_EQ(Utf8(menu.popups[0].items[0].text), "ｳｨﾝﾄﾞｳ(&W)" + Blanks(10) + "Alt+Enter");
    // The argument only picks the label: true gives the window text, false the full-screen text.
    // The command stays 40002, which is how the next relabelling finds the item again.
    menu.RelabelWindowMode(false);
    EXPECT_EQ(Utf8(menu.popups[0].items[0].text), "ﾌﾙｽｸﾘｰﾝ(&F)" + Blanks(7) + "Alt+Enter");
    EXPECT_EQ(menu.popups[0].items[0].command, 40002);
}

TEST(MainMenuResource, InsertionUtilitiesAnswerFalseWithoutAMenuOrBeyondTheEnd) {
    MainMenu menu = MainMenu::Load();
    EXPECT_FALSE(InsertMenuPopup(nullptr, 0, "p"));
    // An index equal to the current count appends, one beyond it is refused: with two popups 2
    // works and 3 does not. The new popup starts empty, so for its items 0 works and 1 does not.
    EXPECT_FALSE(InsertMenuPopup(&menu, 3, "p"));
    EXPECT_TRUE(InsertMenuPopup(&menu, 2, "p"));
    EXPECT_EQ(menu.popups[2].text, "p");
    EXPECT_FALSE(InsertMenuItem(nullptr, 0, 40020, "i"));
    EXPECT_FALSE(InsertMenuItem(&menu.popups[2], 1, 40020, "i"));
    EXPECT_TRUE(InsertMenuItem(&menu.popups[2], 0, 40020, "i"));
}

// An accelerator yields the wParam of a command message: the command in the low word and 1 in the
// high word, which marks it as coming from the keyboard. Alt+Enter gives 0x10000 + 40009 = 105545.
// These numbers differ from the menu items' own, 40004 and 40006, so a handler has to know both.
TEST(MainMenuResource, AcceleratorsAreAltEnterSAndR) {
    struct Case {
        uint32_t message;
        int32_t key;
        std::optional<WParam> command;
    };
    const Case cases[] = {
        {wm::SysKeyDown, platform::vk::Return, MakeLong(40009, 1)},
        {wm::SysKeyDown, 'S', MakeLong(40011, 1)},
        {wm::SysKeyDown, 'R', MakeLong(40013, 1)},
        {wm::KeyDown, 'S', std::nullopt},      // without Alt
        {wm::SysKeyUp, 'S', std::nullopt},     // the release
        {wm::SysKeyDown, 'X', std::nullopt},   // no accelerator
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslateAccelerator(c.message, static_cast<WParam>(c.key)), c.command) << c.key;
}

class WindowCommands : public testing::Test {
  protected:
    void SetUp() override {
        // Set before the system is built, so that it is in place whenever the backend is chosen.
        setenv("ORBISK_HEADLESS", "1", 1);
        system_ = std::make_unique<CMainSystem>();
        folder_ = platform::ToSystemPath(hostFolder_.Path()) + "\\";
        // SDL's event queue belongs to the whole process; events left by an earlier test would
        // otherwise reach this window.
        FlushEvents();
        ASSERT_TRUE(Window().Create("game", 640, 480, folder_));
        ASSERT_TRUE(Window().CreateMainSurface(640, 480));
        ASSERT_TRUE(Window().PumpMessages());
    }
    void TearDown() override {
        // The system goes first, while the message box log and the temporary folder still exist;
        // the flush after it also drops events that the shutdown produced.
        system_.reset();
        FlushEvents();
    }

    // The pointer is cast to the interface its id names before the downcast, because the downcast
    // can only find the window object from the right base.
    CMainWindow& Window() { return *static_cast<CMainWindow*>(Get<IShutdown>(IID_IShutdown)); }
    // T has to be the interface that iid names; nothing checks that the two agree.
    template <typename T> T* Get(const GUID& iid) { return static_cast<T*>(system_->GetInterface(&iid)); }
    LResult SysCommand(uint32_t command) { return Window().WindowProc(wm::SysCommand, command, 0); }
    platform::WindowRect Client() { return Window().GetBackend().GetPlacement(); }

    TemporaryFolder hostFolder_{"window-commands"};
    std::string folder_;
    std::unique_ptr<CMainSystem> system_;
    MessageBoxLog log_;
};

TEST_F(WindowCommands, MaximizingMeansFullScreenAndRestoringLeavesIt) {
    EXPECT_EQ(SysCommand(0xF030), 0); // SC_MAXIMIZE
    EXPECT_TRUE(Get<IFullScreen>(IID_IFullScreen)->IsFullScreen());
    EXPECT_EQ(Client().width, 800);
    EXPECT_EQ(SysCommand(0xF032), 0); // the low four bits do not count
    EXPECT_TRUE(Window().IsFullScreen());
    EXPECT_EQ(SysCommand(0xF120), 0); // SC_RESTORE
    EXPECT_FALSE(Window().IsFullScreen());
    EXPECT_EQ(Client().width, 640);
    // The placement reset leaves full screen first and centres the view-sized window.
    ASSERT_TRUE(Get<IFullScreen>(IID_IFullScreen)->ToFullScreen());
    // 40032 is the item of the system popup and so arrives as a system command. It is 0x9C60,
    // whose low four bits are zero, so ignoring those bits does not alter it.
    EXPECT_EQ(SysCommand(40032), 0);
    EXPECT_FALSE(Window().IsFullScreen());
    EXPECT_EQ(Client().x, (1920 - 640) / 2);
}

TEST_F(WindowCommands, TheScreenSaverIsRefusedWhileTheGameHoldsItOff) {
    Window().GetDisableScreensaver().SetDisable(true);
    // 0xF140 is SC_SCREENSAVE. The answer 1 signals the refusal, where the other system commands
    // tested here answer 0.
    EXPECT_EQ(SysCommand(0xF140), 1);
}

TEST_F(WindowCommands, AnotherProgramTakingTheFocusMinimizesFullScreen) {
    ASSERT_TRUE(Window().ToFullScreen());
    Window().WindowProc(wm::Activate, MakeLong(wm::ActivateInactive, 0), 0);
    // Pumping lets messages queued by the deactivation take effect before the state is read.
    Window().PumpMessages();
    EXPECT_TRUE(Window().GetBackend().IsMinimized());
    EXPECT_FALSE(Window().ModeSwitcher().modeChanged); // the desktop has its mode back
    // Restoring switches the mode again.
    EXPECT_EQ(SysCommand(0xF120), 0);
    Window().PumpMessages();
    EXPECT_FALSE(Window().GetBackend().IsMinimized());
    EXPECT_TRUE(Window().ModeSwitcher().modeChanged);
    EXPECT_TRUE(Window().IsFullScreen());
}

TEST_F(WindowCommands, WindowSettingsByType) {
    IWindowSetting& settings = *Get<IWindowSetting>(IID_IWindowSetting);
    struct Case {
        int32_t type;
        int32_t value;
        int32_t readBack;
    };
    // Types 0, 2 and 4 are flags: any non-zero value, even -1, reads back as 1. Type 1 keeps its
    // number, so 3 stays 3.
    const Case cases[] = {{0, 7, 1}, {0, 0, 0}, {1, 3, 3}, {2, 5, 1}, {3, 1, 1}, {4, 0, 0}, {4, -1, 1}};
    for (const Case& c : cases) {
        EXPECT_TRUE(settings.SetValue(c.type, c.value)) << c.type;
        int32_t value = -99;
        EXPECT_TRUE(settings.GetValue(c.type, &value)) << c.type;
        EXPECT_EQ(value, c.readBack) << c.type;
    }
    // Out of range, negative types included: false and nothing written.
    for (int32_t type : {5, -1, INT32_MIN}) {
        // -99 is a marker: if it survives, GetValue has not touched the output.
        int32_t value = -99;
        EXPECT_FALSE(settings.SetValue(type, 1));
        EXPECT_FALSE(settings.GetValue(type, &value));
        EXPECT_EQ(value, -99);
    }
}

TEST_F(WindowCommands, ChangingTheFilterOrVerticalSyncPresentsTheSurface) {
    IWindowSetting& settings = *Get<IWindowSetting>(IID_IWindowSetting);
    // The surface changes unseen; a changed setting shows it, an unchanged one does not.
    const auto paint = [&](uint8_t blue) {
        *Window().GetMainSurface().PixelAddress(0, 0) = blue;
        platform::FrameImage frame;
        Window().GetBackend().ReadFrame(frame);
        return frame;
    };
    // Byte 0 of the frame is the blue of its top-left pixel. Surface and client area are both 640
    // by 480, so this is the very pixel that paint changes.
    const auto shownBlue = [&] {
        platform::FrameImage frame;
        Window().GetBackend().ReadFrame(frame);
        return frame.pixels[0];
    };
    paint(0x11);
    // Setting 1 is already 0 in a new window, so this call changes nothing and the old frame
    // stays; the 1 that follows is a real change.
    settings.SetValue(1, 0);
    EXPECT_NE(shownBlue(), 0x11);
    settings.SetValue(1, 1);
    EXPECT_EQ(shownBlue(), 0x11);
    paint(0x22);
    settings.SetValue(2, 1);
    EXPECT_EQ(shownBlue(), 0x22);
    // The device option carries it.
    int32_t vsync = -1;
    EXPECT_TRUE(Window().GetDXOption().GetOption(1, &vsync));
    EXPECT_EQ(vsync, 1);
}

TEST_F(WindowCommands, KeepDesktopModeInFullScreenLeavesAndReenters) {
    IWindowSetting& settings = *Get<IWindowSetting>(IID_IWindowSetting);
    ASSERT_TRUE(Window().ToFullScreen());
    EXPECT_EQ(Client().width, 800);
    // The setting acts at once on a window that is already full screen: the client area grows from
    // the 800 of the switched mode to the desktop's 1920, and the display mode is given back.
    EXPECT_TRUE(settings.SetValue(0, 1));
    EXPECT_TRUE(Window().IsFullScreen());
    EXPECT_EQ(Client().width, 1920);
    EXPECT_FALSE(Window().ModeSwitcher().modeChanged);
    EXPECT_TRUE(settings.SetValue(0, 0));
    EXPECT_EQ(Client().width, 800);
    EXPECT_TRUE(Window().ModeSwitcher().modeChanged);
}

} // namespace

namespace {

// The full-screen bar's clock, driven by the test.
uint32_t gNow = 1000;
// Handed to the bar as its time source. The value is never reset, so expectations rest on
// differences from the moment of opening.
uint32_t TestClock() {
    return gNow;
}

TEST(FullScreenMenu, TheBarSlidesInAndClosesWhenTheCursorLeavesBelowIt) {
    CFullScreenMenu bar(TestClock);
    ASSERT_TRUE(bar.Open(22));
    EXPECT_FALSE(bar.Open(22)); // open already
    EXPECT_EQ(bar.Top(), -22);
    // The slide takes 150 ms for the bar's 22 rows: after 75 ms it has moved 11, from -22 to -11.
    gNow += 75;
    EXPECT_EQ(bar.Top(), -11);
    bar.CheckCursor(12); // the half-way bar's bottom is 11: 12 is within a pixel
    EXPECT_TRUE(bar.IsOpen());
    gNow += 75;
    EXPECT_EQ(bar.Top(), 0);
    // Fully open, the bar's bottom is 22: row 23 is within the one pixel of tolerance, row 24
    // closes it.
    bar.CheckCursor(23);
    EXPECT_TRUE(bar.IsOpen());
    bar.CheckCursor(24);
    EXPECT_FALSE(bar.IsOpen());
}

TEST(FullScreenMenu, TheTopRowOpensItAfterThreeHundredMilliseconds) {
    // The wait counts from the first check on row 0, and the limit is inclusive: 1299 - 1000 is
    // too short, 1300 - 1000 is enough. After the reset it counts from 1500, so 1800 is the next
    // success.
    TopEdgeHover hover;
    EXPECT_FALSE(hover.Check(0, 1000));
    EXPECT_FALSE(hover.Check(0, 1299));
    EXPECT_TRUE(hover.Check(0, 1300));
    EXPECT_FALSE(hover.Check(1, 1400)); // leaving the row starts over
    EXPECT_FALSE(hover.Check(0, 1500));
    EXPECT_FALSE(hover.Check(0, 1799));
    EXPECT_TRUE(hover.Check(0, 1800));
}

TEST_F(WindowCommands, TheFullScreenBarOpensOnTheTopRowAndACommandClosesIt) {
    // In a window the top row opens nothing.
    Window().WindowProc(wm::MouseMove, 0, 0);
    ASSERT_TRUE(Window().ToFullScreen());
    Window().PumpMessages();
    // The backend's cursor is placed on row 0 as well, so that it agrees with the position in the
    // message.
    Window().GetBackend().WarpCursor(10, 0);
    Window().WindowProc(wm::MouseMove, 0, 0);
    EXPECT_FALSE(Window().IsFullScreenMenuOpen());
    // The window runs on real time here, so the test waits a little over the 300 ms. The first
    // move starts the wait and the second finds it over.
    std::this_thread::sleep_for(std::chrono::milliseconds(320));
    Window().WindowProc(wm::MouseMove, 0, 0);
    EXPECT_TRUE(Window().IsFullScreenMenuOpen());
    Window().WindowProc(wm::Command, MakeLong(40001, 0), 0);
    EXPECT_FALSE(Window().IsFullScreenMenuOpen());
}

} // namespace
