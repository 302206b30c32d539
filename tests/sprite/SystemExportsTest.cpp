// The input, time, system, view, transition and debugging exports of the real Tamsel.so on
// the fake host and VM.
#include "TamselHarness.h"

#include "IErrorMessage.h"
#include "IString.h"
#include "IDrawD3DPluginManager.h"
#include "IViewTransition.h"
#include "IViewTransitionD3D.h"
#include "ScopedEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <functional>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// A VM string: what the export last stored, and how often.
class FakeString final : public IString {
  public:
    explicit FakeString(std::string initial = {}) : text(std::move(initial)) {}
    const char* Get() override { return text.c_str(); }
    // Counting the calls lets a test tell one write from several, which the final text alone would
    // not show.
    void Set(const char* value) override {
        text = value;
        ++sets;
    }
    std::string text; // CP932
    int32_t sets = 0;
};

// Loads the library and starts the engine before each test. Tests that must prepare the host
// before the start, or must run without one, derive from TamselTest and make the calls themselves.
class StartedTamselTest : public TamselTest {
  protected:
    void SetUp() override {
        Load();
        ASSERT_TRUE(Start());
    }
};

// --- Keys, cursor and wheel ---

TEST_F(StartedTamselTest, EachClearDropsItsFlagsAndTheClearWithoutCtrlKeepsOnlyCtrl) {
    const auto isDown = EXPORT(Key_IsDown);
    // 17 is Ctrl, and 0 and 255 are the two ends of the key range, where a loop with a wrong bound
    // would leave a flag standing.
    host.keyFlags[65] = host.keyFlags[17] = host.keyFlags[200] = host.keyFlags[0] = host.keyFlags[255] = true;
    EXPECT_TRUE(isDown(65));
    EXPORT(Key_ClearFlagOne)(65);
    EXPECT_FALSE(isDown(65));
    EXPECT_TRUE(isDown(200));

    // Emptied so that the comparison below sees only the keys cleared by the next call.
    host.clearedKeys.clear();
    EXPECT_TRUE(EXPORT(Key_ClearFlagNoCtrl)());
    std::vector<int32_t> allButCtrl;
    // Builds the 255 keys from 0 to 255 without 17. ElementsAreArray compares in order, so a key
    // cleared twice, left out or out of sequence fails the test.
    for (int32_t key = 0; key < 256; ++key)
        if (key != 17) allButCtrl.push_back(key);
    EXPECT_THAT(host.clearedKeys, ElementsAreArray(allButCtrl));
    EXPECT_TRUE(isDown(17));
    EXPECT_FALSE(isDown(0));
    EXPECT_FALSE(isDown(255));

    // The full clear is counted by the host in flagClears, apart from the list of single keys, and
    // it takes Ctrl with it.
    EXPECT_EQ(EXPORT(Key_ClearFlag)(), 1);
    EXPECT_EQ(host.flagClears, 1);
    EXPECT_FALSE(isDown(17));
}

TEST_F(StartedTamselTest, KeysOutsideTheKeyboardAnswerFalseAndChangeNothing) {
    // With every flag set, a key folded into the range would answer true: -1 taken as a byte is
    // 255, and 256 is 0. False therefore shows that the number itself was refused.
    host.keyFlags.fill(true);
    host.cursorReadable = true;
    for (int32_t key : {-1, 256, INT_MIN, INT_MAX}) {
        EXPECT_FALSE(EXPORT(Key_IsDown)(key)) << key;
        EXPECT_FALSE(EXPORT(KEY_GetState)(key)) << key;
        EXPORT(Key_ClearFlagOne)(key);
    }
    // A single false flag here would mean that one of the out-of-range clears had reached a real
    // key.
    EXPECT_TRUE(std::all_of(host.keyFlags.begin(), host.keyFlags.end(), [](bool flag) { return flag; }));
}

TEST_F(StartedTamselTest, MouseButtonsCountOnlyWhileTheCursorCanBeRead) {
    struct Case {
        int32_t key;
        bool held;
        bool cursorReadable;
        bool state;
    };
    // Keys 1, 2 and 4 are the mouse buttons. 3 lies between them but behaves as an ordinary key,
    // so the rule cannot be a plain range check on the number.
    const Case cases[] = {
        {1, true, false, false}, {2, true, false, false}, {4, true, false, false}, // buttons, cursor unreadable
        {1, true, true, true},   {2, true, true, true},   {4, true, true, true},
        {3, true, false, true},  {13, true, false, true},                          // keys need only their state
        {1, false, true, false}, {13, false, true, false},
    };
    for (const Case& c : cases) {
        // The list is replaced in each round, so at most the key under test is down and nothing
        // carries over from the case before.
        host.keyState.down = c.held ? std::vector<int32_t>{c.key} : std::vector<int32_t>{};
        host.cursorReadable = c.cursorReadable;
        EXPECT_EQ(EXPORT(KEY_GetState)(c.key), c.state) << c.key << " held " << c.held << " readable " << c.cursorReadable;
    }
}

TEST_F(StartedTamselTest, TheCursorIsWrittenOnlyWhenItCanBeReadAndTheWheelCountsUntilCleared) {
    // -7 is a value the host does not supply, so finding it again after the first call proves that
    // a failed read leaves both outputs alone.
    int32_t x = -7, y = -7;
    EXPECT_FALSE(EXPORT(Mouse_GetPos)(&x, &y));
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
    host.cursorReadable = true;
    host.cursorX = 30;
    host.cursorY = 41;
    EXPECT_TRUE(EXPORT(Mouse_GetPos)(&x, &y));
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 41);

    host.wheelForward = 3;
    host.wheelBack = 2;
    int32_t forward = -1, back = -1;
    EXPORT(Mouse_GetWheel)(&forward, &back);
    EXPECT_EQ(forward, 3);
    EXPECT_EQ(back, 2);
    // Both directions are reset together by the one call; the next read gives 0 for each.
    EXPORT(Mouse_ClearWheel)();
    EXPORT(Mouse_GetWheel)(&forward, &back);
    EXPECT_EQ(forward, 0);
    EXPECT_EQ(back, 0);
}

// --- Screen, clocks, restart and the frame cycle's switches ---

TEST(TamselScreen, TheScreenIsTheSizeOfTheHostsView) {
    // Uses no fixture because the view size is fixed in the FakeHost constructor, so each size
    // needs a host and a loaded library of its own. Two different sizes rule out a constant
    // answer.
    for (auto [width, height] : {std::pair{64, 48}, std::pair{320, 200}}) {
        MessageBoxLog boxes;
        FakeHost host(width, height);
        EngineModules modules(host);
        // The locals are destroyed in reverse order: this module first, then the engine modules,
        // then the host that both were given.
        CLoadedModule tamsel("Tamsel.so");
        ASSERT_TRUE(tamsel.Export<decltype(&Init)>("Init")(&host, 16));
        EXPECT_EQ(tamsel.Export<decltype(&GetScreenWidth)>("GetScreenWidth")(), width);
        EXPECT_EQ(tamsel.Export<decltype(&GetScreenHeight)>("GetScreenHeight")(), height);
        // Called by hand while tamsel still exists. The host is destroyed after the module, so
        // callbacks it kept would otherwise outlast the module.
        host.callbacks.ReleaseCallbacks();
    }
}

TEST_F(StartedTamselTest, DateAndTimeAreTheWallClockInTheTimeZoneOfTheProcess) {
    struct Zone {
        const char* tz;
        int64_t offsetSeconds;
    };
    // The sign in a POSIX TZ string is the reverse of the usual one: "<+14>-14" is fourteen hours
    // ahead of UTC, and "<-0930>9:30" is nine and a half hours behind, or -34200 seconds. The half
    // hour also catches an offset cut to whole hours.
    for (const Zone& zone : {Zone{"UTC0", 0}, Zone{"<+14>-14", 14 * 3600}, Zone{"<-0930>9:30", -(9 * 3600 + 1800)}}) {
        ScopedEnvironment tz("TZ", zone.tz);
        int32_t year, month, day, dayOfWeek, hour, minute, second, millisecond;
        std::time_t before, after;
        // Read again when a second boundary falls between the clock and the exports. The
        // precise clock, as the exports read it: time() follows a coarser one that can lag.
        const auto seconds = [] {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            return now.tv_sec;
        };
        do {
            before = seconds();
            EXPORT(System_GetDate)(&year, &month, &day, &dayOfWeek);
            EXPORT(System_GetTime)(&hour, &minute, &second, &millisecond);
            after = seconds();
        } while (before != after);
        // The expected time is found by adding the offset and splitting the sum with gmtime_r,
        // which takes no notice of TZ. The check therefore does not lean on the zone handling it
        // is testing.
        const std::time_t shifted = before + zone.offsetSeconds;
        std::tm expected{};
        gmtime_r(&shifted, &expected);
        // tm_year counts from 1900 and tm_mon from 0, while the export gives the full year and
        // months 1 to 12. The weekday needs no adjustment.
        EXPECT_EQ(year, expected.tm_year + 1900) << zone.tz;
        EXPECT_EQ(month, expected.tm_mon + 1) << zone.tz;
        EXPECT_EQ(day, expected.tm_mday) << zone.tz;
        EXPECT_EQ(dayOfWeek, expected.tm_wday) << zone.tz << ": Sunday is 0";
        EXPECT_EQ(hour, expected.tm_hour) << zone.tz;
        EXPECT_EQ(minute, expected.tm_min) << zone.tz;
        EXPECT_EQ(second, expected.tm_sec) << zone.tz;
        // The clock was compared by whole seconds, so there is no exact figure to expect and only
        // the range can be checked.
        EXPECT_GE(millisecond, 0);
        EXPECT_LT(millisecond, 1000);
    }
}

TEST_F(StartedTamselTest, TheTimerIsTheHostClockAndTheRestartFlagTheHosts) {
    host.timer.now = 123456;
    EXPECT_EQ(EXPORT(Timer_Get)(), 123456);
    // 0xFFFFFFF0 is 16 below 2^32, so the same 32 bits read as a signed number are -16. A clock
    // value above INT_MAX thus reaches the caller as a negative one.
    host.timer.now = 0xFFFFFFF0u;
    EXPECT_EQ(EXPORT(Timer_Get)(), -16) << "the clock's bits, unchanged";
    EXPECT_FALSE(EXPORT(SYSTEM_IsResetOnce)());
    host.resetOnce = true;
    EXPECT_TRUE(EXPORT(SYSTEM_IsResetOnce)());
}

TEST_F(StartedTamselTest, EverySwitchAnswersItsDefaultThenWhatWasSet) {
    // One row of the table: a setter, its getter and the value the getter must give before
    // anything is set. std::function lets plain exports and the lambda below share one type.
    struct Switch {
        const char* name;
        std::function<void(bool)> set;
        std::function<bool()> get;
        bool initial;
    };
    // KeepPreviousView_SetMode is wrapped in a lambda because it returns a success flag, which is
    // checked at each call.
    const Switch switches[] = {
        {"over-frame-rate sleep", EXPORT(SYSTEM_SetConfigOverFrameRateSleep), EXPORT(SYSTEM_GetConfigOverFrameRateSleep), true},
        {"sleep by inactive window", EXPORT(SYSTEM_SetConfigSleepByInactiveWindow),
         EXPORT(SYSTEM_GetConfigSleepByInactiveWindow), false},
        {"read message skipping", EXPORT(SYSTEM_SetReadMessageSkipping), EXPORT(SYSTEM_GetReadMessageSkipping), false},
        {"frame skip while message skip", EXPORT(SYSTEM_SetConfigFrameSkipWhileMessageSkip),
         EXPORT(SYSTEM_GetConfigFrameSkipWhileMessageSkip), true},
        {"invalidate frame skip", EXPORT(SYSTEM_SetInvalidateFrameSkipWhileMessageSkip),
         EXPORT(SYSTEM_GetInvalidateFrameSkipWhileMessageSkip), false},
        {"power-of-two textures", EXPORT(DX_SetUsePower2Texture), EXPORT(DX_GetUsePower2Texture), false},
        {"keep previous view", [&](bool on) { EXPECT_TRUE(EXPORT(KeepPreviousView_SetMode)(on)); },
         EXPORT(KeepPreviousView_GetMode), true},
        {"show FPS", EXPORT(FPS_SetShow), EXPORT(FPS_GetShow), false},
    };
    for (const Switch& s : switches) {
        EXPECT_EQ(s.get(), s.initial) << s.name;
        s.set(!s.initial);
        EXPECT_EQ(s.get(), !s.initial) << s.name;
        // Set to the same value a second time: a setter that toggled and ignored its argument
        // would pass the first check and fail this one.
        s.set(!s.initial);
        EXPECT_EQ(s.get(), !s.initial) << s.name;
        // Puts the default back, so that each switch is tested with all the earlier ones in their
        // initial state.
        s.set(s.initial);
        EXPECT_EQ(s.get(), s.initial) << s.name;
    }
    EXPECT_THAT(host.vm.errors, IsEmpty());
}

TEST_F(StartedTamselTest, ErrorShowsItsTextAsItIsWithALineBreak) {
    // %d and %s would be replaced, or read arguments that do not exist, if the text were used as a
    // format. A null string still reports, with the line break alone.
    FakeString text("100%d %s done");
    EXPECT_EQ(EXPORT(Error)(&text), 0);
    EXPECT_EQ(EXPORT(Error)(nullptr), 0);
    EXPECT_THAT(host.vm.errors, ElementsAre("100%d %s done\n", "\n"));
}

// --- View mode and transitions ---

TEST_F(StartedTamselTest, WithoutAGpuDeviceOnlyTheSoftwareViewCanBeEnteredAndNoModeChangeShowsAMessage) {
    // Only mode 0 is accepted. The getter is asked after each attempt, so a refused mode that was
    // stored all the same would be noticed.
    for (int32_t mode : {0, 1, 2, -1, INT_MIN}) {
        EXPECT_EQ(EXPORT(VIEW_SetMode)(mode), mode == 0) << mode;
        EXPECT_EQ(EXPORT(VIEW_GetMode)(), 0) << mode;
    }
    // A message could appear through the VM or as a message box, so both places are checked.
    EXPECT_THAT(host.vm.errors, IsEmpty());
    EXPECT_THAT(boxes.Lines(), IsEmpty());
}

TEST_F(StartedTamselTest, ATransitionPresentsEachFrameTicksTheCounterAndEndsWithANormalFrame) {
    ASSERT_TRUE(EXPORT(SP_Create)(1, 8, 8, 10, 20, 30, 255));
    // Draws the frame the transition starts from. It is also the first of the eleven frames in the
    // rate checked below.
    ASSERT_TRUE(EXPORT(Update)());
    ASSERT_TRUE(EXPORT(TRANS_Begin)(7));
    // Taken after Begin, so the differences below count only the frames of TRANS_Update and
    // TRANS_End.
    const int32_t presentedBefore = host.mainSurface.presentations;
    // Rates outside 0..1, NaN included, are the effect's to clamp.
    const float rates[] = {0.0f, 0.1f, 0.5f, 1.0f, -3.0f, 2.0f, std::nanf(""), 0.7f, 0.8f, 0.9f};
    for (float rate : rates) {
        // Ten steps of 100 ms move the clock by exactly 1000 ms, so the tenth transition frame
        // completes the counter's second. One Update and ten transition frames then make 11 frames
        // in 1 s, which is the 11.0 expected below.
        host.timer.now += 100;
        EXPECT_TRUE(EXPORT(TRANS_Update)(rate)) << rate;
    }
    EXPECT_EQ(host.mainSurface.presentations, presentedBefore + 10);
    EXPECT_EQ(host.mainSurface.lastPresentedWidth, 64);
    EXPECT_FLOAT_EQ(EXPORT(FPS_Get)(), 11.0f) << "the drawn frame and ten transition frames in one second";
    EXPECT_TRUE(EXPORT(TRANS_End)());
    // TRANS_End presents one more frame, which makes eleven since Begin.
    EXPECT_EQ(host.mainSurface.presentations, presentedBefore + 11);
    // A number the effect library does not know is still a cross-fade; a second Begin restarts.
    EXPECT_TRUE(EXPORT(TRANS_Begin)(-1));
    // No TRANS_End comes between the two Begins, so this one meets a transition still running and
    // must succeed all the same. A single End then closes it.
    EXPECT_TRUE(EXPORT(TRANS_Begin)(INT_MAX));
    EXPECT_TRUE(EXPORT(TRANS_End)());
    EXPECT_THAT(host.vm.errors, IsEmpty());
}

TEST_F(StartedTamselTest, AFrameTheEffectRefusesShowsTheUpdateMessageAndIsNotPresented) {
    ASSERT_TRUE(EXPORT(TRANS_Begin)(1));
    // Taken before the refused frame; the count must be the same afterwards.
    const int32_t presentedBefore = host.mainSurface.presentations;
    // The effect composes only into a target of its own depth.
    host.mainSurface.bitsPerPixel = 24;
    EXPECT_FALSE(EXPORT(TRANS_Update)(0.5f));
    EXPECT_THAT(host.vm.errors, ElementsAre("トランジションの更新に失敗しました"));
    EXPECT_EQ(host.mainSurface.presentations, presentedBefore);
    // With the depth restored the same transition goes on without a new Begin, so a refused frame
    // does not end it.
    host.mainSurface.bitsPerPixel = 32;
    EXPECT_TRUE(EXPORT(TRANS_Update)(0.5f));
    EXPECT_TRUE(EXPORT(TRANS_End)());
    // Still only the message from the refused frame; the later update and the end added none.
    EXPECT_EQ(host.vm.errors.size(), 1u);
}

// The pictures a transition composes, read back from the main surface.
class TransitionPictureTest : public StartedTamselTest {
  protected:
    // A sprite of one colour over the whole 64 x 48 screen.
    void Fill(uint8_t r, uint8_t g, uint8_t b) { ASSERT_TRUE(EXPORT(SP_Create)(1, 64, 48, r, g, b, 255)); }
    // B, G, R of a main-surface pixel.
    std::vector<int> Pixel(int32_t x, int32_t y) {
        // Reads the host's main surface directly, so the result is whatever was composed there
        // last. Values to be compared later must be copied before the next frame, as the tests do
        // with oldPicture.
        const uint8_t* p = host.mainSurface.PixelAddress(x, y);
        return {p[0], p[1], p[2]};
    }
};

TEST_F(TransitionPictureTest, TheOldPictureIsTheLastDrawnFrameAndRatesZeroAndOneAreExact) {
    Fill(0, 100, 200);
    ASSERT_TRUE(EXPORT(Update)());
    // Kept as a copy, because the next TRANS_Update composes over the same surface.
    const std::vector<int> oldPicture = Pixel(5, 5);
    ASSERT_TRUE(EXPORT(TRANS_Begin)(1));
    Fill(200, 100, 0); // changed after the transition began: the new picture only
    ASSERT_TRUE(EXPORT(TRANS_Update)(0.0f));
    EXPECT_EQ(Pixel(5, 5), oldPicture);
    // The new picture is read from a frame at rate 1 rather than worked out from the colour passed
    // to Fill, so the check does not depend on how the sprite kernels round.
    ASSERT_TRUE(EXPORT(TRANS_Update)(1.0f));
    const std::vector<int> newPicture = Pixel(5, 5);
    EXPECT_NE(newPicture, oldPicture);
    ASSERT_TRUE(EXPORT(TRANS_Update)(0.5f));
    // Rate 0.5 is weight 128 of 256. The right shift rounds down, so direction matters: a
    // difference of 5 gives 640 >> 8 = 2, while -5 gives -640 >> 8 = -3. (63, 47) is the last
    // pixel of the view, so the mix must have covered the whole surface.
    for (size_t channel = 0; channel < 3; ++channel)
        EXPECT_EQ(Pixel(63, 47)[channel],
                  oldPicture[channel] + (((newPicture[channel] - oldPicture[channel]) * 128) >> 8))
            << channel;
    ASSERT_TRUE(EXPORT(TRANS_End)());
    EXPECT_EQ(Pixel(5, 5), newPicture) << "a normal frame of the new scene";
}

TEST_F(TransitionPictureTest, WithoutTheKeptViewTheOldPictureIsBlack) {
    Fill(200, 100, 50);
    ASSERT_TRUE(EXPORT(Update)());
    const std::vector<int> drawn = Pixel(5, 5);
    // Switched off after the frame was drawn but before Begin, so a drawn frame exists and is
    // still not used as the old picture.
    ASSERT_TRUE(EXPORT(KeepPreviousView_SetMode)(false));
    ASSERT_TRUE(EXPORT(TRANS_Begin)(1));
    ASSERT_TRUE(EXPORT(TRANS_Update)(0.0f));
    EXPECT_THAT(Pixel(5, 5), ElementsAre(0, 0, 0));
    ASSERT_TRUE(EXPORT(TRANS_Update)(1.0f));
    // The scene did not change, so the new picture at rate 1 is the frame that was drawn before
    // the transition.
    EXPECT_EQ(Pixel(5, 5), drawn);
}

TEST_F(TransitionPictureTest, TheViewOffsetMovesBothPictures) {
    // A blue 4 x 4 sprite in the old picture; its red successor below goes to the new one. The
    // different colours tell later which picture a pixel came from.
    ASSERT_TRUE(EXPORT(SP_Create)(2, 4, 4, 0, 0, 250, 255));
    ASSERT_TRUE(EXPORT(Update)());
    ASSERT_TRUE(EXPORT(TRANS_Begin)(1));
    ASSERT_TRUE(EXPORT(SP_Create)(2, 4, 4, 250, 0, 0, 255));
    // Set after Begin, when the old picture has already been drawn without an offset. It can only
    // move if the offset is applied as the transition frame is made.
    EXPORT(VIEW_SetOffsetPos)(10, 5);
    // Rate 0 shows the old picture alone and rate 1 the new one alone, so each is checked by
    // itself. The offset (10, 5) takes the sprite's pixel (1, 1) to (11, 6).
    for (float rate : {0.0f, 1.0f}) {
        ASSERT_TRUE(EXPORT(TRANS_Update)(rate));
        EXPECT_THAT(Pixel(1, 1), ElementsAre(0, 0, 0)) << rate << ": the old place is empty";
        EXPECT_NE(Pixel(11, 6), std::vector<int>({0, 0, 0})) << rate << ": the sprite moved";
    }
    // Reads the frame of the loop's last round, rate 1. Byte 2 is red, and the old sprite had
    // none.
    EXPECT_GT(Pixel(11, 6)[2], 200) << "rate 1 shows the new, red sprite";
}

// --- The developers' helpers ---

class DebugExportsTest : public TamselTest {
  protected:
    void SetUp() override {
        // The debugger's answers and tables are in place before the library is loaded and started,
        // which is why this fixture does not build on StartedTamselTest.
        host.vm.answersDebug = true;
        // Three functions on the stack above the bottom marker; page 9 has no owner.
        host.vm.debug.stack = {5, 9, 6, 7, -1};
        // Indexed by the page numbers on the stack: page 5 belongs to function 0, 6 to 1 and 7 to
        // 2, while page 9 gives -1. The function number then selects the name below.
        host.vm.debug.owners = {-1, -1, -1, -1, -1, 0, 1, 2, -1, -1};
        host.vm.debug.names = {"Inner", "Middle", "Outer"};
        Load();
        ASSERT_TRUE(Start());
    }
    // The text starts as "stale", so an export that appended to it or left it alone would show.
    // The export must store its result in a single Set. It is converted from CP932 so that it can
    // be compared with the UTF-8 literals.
    std::string FuncStack(int32_t depth) {
        FakeString out("stale");
        EXPORT(Debug_GetFuncStack)(&out, depth);
        EXPECT_EQ(out.sets, 1);
        return platform::Cp932ToUtf8(out.text);
    }
};

TEST_F(DebugExportsTest, TheCallStackListsNamesInnermostFirstUpToTheDepthAskedFor) {
    struct Case {
        int32_t depth;
        std::string text;
    };
    // A depth of n looks at n + 1 stack entries, and an entry without an owner still uses one up:
    // depth 1 covers pages 5 and 9 and names only Inner, depth 2 adds page 6 and so Middle. A
    // negative depth means the whole stack. INT_MAX must give the same, although INT_MAX + 1 does
    // not fit in 32 bits.
    const Case cases[] = {
        {0, "Inner←"},
        {1, "Inner←"}, // the entry without an owner is left out
        {2, "Inner←Middle←"},
        {-1, "Inner←Middle←Outer←"},
        {INT_MIN, "Inner←Middle←Outer←"},
        {INT_MAX, "Inner←Middle←Outer←"},
    };
    for (const Case& c : cases) {
        // Reset for each case, so the limit below applies to one call.
        host.vm.debug.stackReads = 0;
        EXPECT_EQ(FuncStack(c.depth), c.text) << c.depth;
        // The stack has five entries counting the -1 at its bottom, so the walk has to stop there
        // even when the depth allows more.
        EXPECT_LE(host.vm.debug.stackReads, 5) << c.depth << ": no read beyond the stack";
    }
    // A function without a stored name is skipped rather than appended.
    host.vm.debug.names[1] = nullptr;
    EXPECT_EQ(FuncStack(-1), "Inner←Outer←");
}

TEST_F(DebugExportsTest, PauseReachesTheVMsDebugger) {
    EXPORT(Debug_Pause)();
    EXPECT_EQ(host.vm.debug.pauses, 1);
}

TEST_F(StartedTamselTest, WithoutTheVMsDebuggerTheCallStackIsEmptyAndPauseDoesNothing) {
    // The old text must be replaced by an empty one; left as it was, it would pass for a call
    // stack.
    FakeString out("stale");
    EXPORT(Debug_GetFuncStack)(&out, -1);
    EXPECT_EQ(out.text, "");
    EXPORT(Debug_Pause)();
    EXPECT_EQ(host.vm.debug.pauses, 0);
}

TEST_F(StartedTamselTest, VideoMemoryKeepsItsPeakAndAZeroFigureWritesNothing) {
    struct Case {
        int32_t totalBytes, freeBytes;
        bool answered;
        int32_t used, peak;
    };
    // The order of the rows matters, because the peak carries on from one call to the next. 1000 -
    // 400 gives 600 used and a peak of 600; 1000 - 700 gives 300 with the peak still 600; 1000 -
    // 100 raises both to 900. The rows with a zero lie between and must not disturb the peak;
    // {1000, 0} in particular must not count as 1000 used.
    const Case cases[] = {
        {0, 500, false, 0, 0},      {1000, 0, false, 0, 0},     {1000, 400, true, 600, 600},
        {1000, 700, true, 300, 600}, {0, 0, false, 0, 0},       {1000, 100, true, 900, 900},
    };
    for (const Case& c : cases) {
        host.videoMemory.totalBytes = c.totalBytes;
        host.videoMemory.freeBytes = c.freeBytes;
        // -1 is not a possible answer, so it shows whether a refused call wrote to any of the
        // three.
        int32_t total = -1, used = -1, peak = -1;
        EXPECT_EQ(EXPORT(Debug_GetVideoMemoryInfo)(&total, &used, &peak), c.answered);
        if (!c.answered) {
            EXPECT_EQ(total, -1);
            EXPECT_EQ(used, -1);
            EXPECT_EQ(peak, -1);
            continue;
        }
        EXPECT_EQ(total, c.totalBytes);
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(peak, c.peak);
    }
}

TEST_F(StartedTamselTest, TheSpriteListIsNullWhenEmptyElseTheNumbersInAscendingOrder) {
    // Any non-null address will do: it is never read through, and it shows that the export itself
    // stores null for an empty list.
    int32_t* list = reinterpret_cast<int32_t*>(&host);
    int32_t count = -1;
    EXPECT_TRUE(EXPORT(Debug_GetSpriteNumberList)(&list, &count));
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
    // Created out of order, so that the ascending result cannot come from the order of creation.
    for (int32_t number : {9, 2, 5})
        ASSERT_TRUE(EXPORT(SP_Create)(number, 2, 2, 0, 0, 0, 255));
    EXPECT_TRUE(EXPORT(Debug_GetSpriteNumberList)(&list, &count));
    ASSERT_EQ(count, 3);
    EXPECT_THAT(std::vector<int32_t>(list, list + count), ElementsAre(2, 5, 9));
    // Both exports must give the same surface object, not equal copies.
    EXPECT_EQ(EXPORT(Debug_GetSpriteSurface)(5), EXPORT(Sprite_GetConstSurface)(5));
    EXPECT_NE(EXPORT(Debug_GetSpriteSurface)(5), nullptr);
    EXPECT_TRUE(EXPORT(SP_DeleteAll)());
    // Asked again after the deletion: the pointer from the earlier call must be replaced by null,
    // not left pointing at the old numbers.
    EXPECT_TRUE(EXPORT(Debug_GetSpriteNumberList)(&list, &count));
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(StartedTamselTest, GetInterfaceHandsOutTheReporterAndThePluginRegistryWithOneReferenceEach) {
    const auto get = EXPORT(GetInterface);
    // Two interfaces the engine does not give out this way, and a null identifier, all get null.
    for (const GUID* other : {&IID_IViewTransition, &IID_IViewTransitionD3D, static_cast<const GUID*>(nullptr)})
        EXPECT_EQ(get(other), nullptr);
    IInterface* first = get(&IID_IErrorMessage);
    IInterface* second = get(&IID_IErrorMessage);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Release returns the count that is left. The two releases are compared with each other
    // because the engine may hold references of its own, so no absolute number can be assumed.
    const int32_t afterSecond = second->Release();
    EXPECT_EQ(first->Release(), afterSecond - 1) << "each call added exactly one";
    // The reporter works for the caller as it does for the engine.
    static_cast<IErrorMessage*>(static_cast<IPraxErrorMessage*>(first))->Open("%d", 5);
    EXPECT_THAT(host.vm.errors, ElementsAre("5"));

    auto* plugins = static_cast<IDrawD3DPluginManager*>(get(&IID_IDrawD3DPluginManager));
    ASSERT_NE(plugins, nullptr);
    // Gives back the reference that get added. The object stays usable below because the count is
    // still 1.
    EXPECT_EQ(plugins->Release(), 1) << "the engine's own reference stays";
    class NoPlugin final : public D3DSpritePlugin {
      public:
        int32_t AddRef() override { return ++references; }
        int32_t Release() override { return --references; }
        bool OnBuild() override { return true; }
        bool Draw() override { return true; }
        int32_t references = 1;
    } plugin;
    // No sprite 3 exists yet, so the attachment is refused. The final count of 1 also shows that
    // this attempt kept no reference.
    EXPECT_FALSE(plugins->Attach(3, &plugin));
    ASSERT_TRUE(EXPORT(SP_Create)(3, 4, 4, 0, 0, 0, 255));
    EXPECT_TRUE(plugins->Attach(3, &plugin));
    EXPECT_TRUE(plugins->IsAttached(3));
    // Deleting the sprite is the only thing done to detach the plug-in; its count must fall back
    // to the test's own reference.
    EXPECT_TRUE(EXPORT(SP_Delete)(3));
    EXPECT_EQ(plugin.references, 1) << "a deleted sprite lets its plug-in go";
}

// --- Before a start-up ---

TEST_F(TamselTest, TheNewExportsAreSafeBeforeStartUp) {
    // Loads the library without starting it, so every call below meets an engine that has no host.
    Load();
    int32_t a = -1, b = -1, c = -1, d = -1;
    EXPECT_FALSE(EXPORT(Mouse_GetPos)(&a, &b));
    // Leaves its outputs untouched, so a keeps the -1 it was given.
    EXPORT(Mouse_GetWheel)(&a, &b);
    EXPORT(Mouse_ClearWheel)();
    EXPECT_EQ(a, -1);
    // Answers 1 even with nothing to clear, the same as after a start.
    EXPECT_EQ(EXPORT(Key_ClearFlag)(), 1);
    EXPECT_FALSE(EXPORT(Key_IsDown)(1));
    EXPECT_FALSE(EXPORT(KEY_GetState)(1));
    // Capture covers just the two calls that report a missing input device, so their lines can be
    // searched for without other output.
    testing::internal::CaptureStderr();
    EXPORT(Key_ClearFlagOne)(3);
    EXPECT_FALSE(EXPORT(Key_ClearFlagNoCtrl)());
    const std::string debugLines = testing::internal::GetCapturedStderr();
    EXPECT_NE(debugLines.find("〓ERROR〓 m_pIInputDevice2=NULL ＠ CPRAX::Key_ClearFlagOne\n"), std::string::npos);
    EXPECT_NE(debugLines.find("〓ERROR〓 m_pIInputDevice2=NULL ＠ CPRAX::Key_ClearFlagNoCtrl\n"), std::string::npos);
    EXPECT_EQ(EXPORT(GetScreenWidth)(), 0);
    EXPECT_EQ(EXPORT(GetScreenHeight)(), 0);
    EXPECT_EQ(EXPORT(Timer_Get)(), 0);
    EXPECT_FALSE(EXPORT(SYSTEM_IsResetOnce)());
    EXPECT_FALSE(EXPORT(TRANS_Begin)(1));
    EXPECT_FALSE(EXPORT(TRANS_Update)(0.5f));
    EXPECT_FALSE(EXPORT(TRANS_End)());
    EXPECT_FALSE(EXPORT(VIEW_SetMode)(0));
    EXPECT_EQ(EXPORT(VIEW_GetMode)(), 0);
    EXPORT(VIEW_SetOffsetPos)(1, 2);
    EXPORT(DX_SetUsePower2Texture)(true);
    EXPECT_FALSE(EXPORT(KeepPreviousView_SetMode)(false));
    EXPECT_EQ(EXPORT(FPS_Get)(), 0.0f);
    EXPORT(Debug_Pause)();
    FakeString out("stale");
    EXPORT(Debug_GetFuncStack)(&out, 3);
    EXPECT_EQ(out.text, "");
    // A null string is accepted here, and the call has nowhere to store a result.
    EXPORT(Debug_GetFuncStack)(nullptr, 3);
    EXPECT_EQ(EXPORT(Debug_GetFillRate)(), 0);
    // Starts non-null on purpose. This export does reset its outputs when it fails, list to null
    // and count to 0, unlike the mouse exports above.
    int32_t* list = &a;
    EXPECT_FALSE(EXPORT(Debug_GetSpriteNumberList)(&list, &c));
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(EXPORT(Debug_GetSpriteSurface)(1), nullptr);
    EXPECT_FALSE(EXPORT(Debug_GetVideoMemoryInfo)(&a, &b, &d));
    EXPECT_EQ(EXPORT(GetInterface)(&IID_IErrorMessage), nullptr);
    EXPECT_THAT(boxes.Lines(), IsEmpty());
}

} // namespace
