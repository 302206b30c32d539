// End-to-end games of the sprite engine: the real bin/Orbisk, headless, runs games
// assembled here that feed themselves input through InputFeed, read the clocks and
// switches, and run view transitions whose last frame the frame dump shows.
#include "AssembledCode.h"
#include "BuiltFiles.h"
#include "ChildEnvironment.h"
#include "FileContents.h"
#include "HeadlessRun.h"
#include "LittleEndianBytes.h"
#include "ProgramLaunch.h"
#include "TemporaryFolder.h"

#include "Encoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Written into the ini file as the view size, and also the size the frame dump must have. A width
// of 160 gives rows of 480 bytes, already a multiple of four.
constexpr int kViewWidth = 160;
constexpr int kViewHeight = 120;

// What every game declares: the engine's exports it calls and the input feeder's.
const char* const kDeclarations = R"(
.main main
.global int g0 = -99
.global int g1 = -99
.global int g2 = -99
.global int g3 = -99
.global int start
.library Tamsel
  .hllfunc bool Init (imainsystem host, int memoryMB)
  .hllfunc bool Update ()
  .hllfunc bool SP_Create (int nSP, int nWidth, int nHeight, int r, int g, int b, int blend)
  .hllfunc bool SP_SetPos (int nSP, int x, int y)
  .hllfunc bool SP_SetZ (int nSP, int z)
  .hllfunc bool SP_SetBlendRate (int nSP, int nBlendRate)
  .hllfunc bool SP_SetDrawMethod (int nSP, int nMethod)
  .hllfunc int Error (string text)
  .hllfunc int GetScreenWidth ()
  .hllfunc int GetScreenHeight ()
  .hllfunc bool Mouse_GetPos (ref_int x, ref_int y)
  .hllfunc void Mouse_ClearWheel ()
  .hllfunc void Mouse_GetWheel (ref_int forward, ref_int back)
  .hllfunc int Key_ClearFlag ()
  .hllfunc void Key_ClearFlagOne (int nKey)
  .hllfunc bool Key_ClearFlagNoCtrl ()
  .hllfunc bool Key_IsDown (int nKey)
  .hllfunc bool KEY_GetState (int nKey)
  .hllfunc int Timer_Get ()
  .hllfunc void System_GetDate (ref_int year, ref_int month, ref_int day, ref_int dayOfWeek)
  .hllfunc void System_GetTime (ref_int hour, ref_int minute, ref_int second, ref_int millisecond)
  .hllfunc bool SYSTEM_IsResetOnce ()
  .hllfunc void SYSTEM_SetConfigOverFrameRateSleep (bool on)
  .hllfunc bool SYSTEM_GetConfigOverFrameRateSleep ()
  .hllfunc void SYSTEM_SetConfigSleepByInactiveWindow (bool on)
  .hllfunc bool SYSTEM_GetConfigSleepByInactiveWindow ()
  .hllfunc void SYSTEM_SetReadMessageSkipping (bool on)
  .hllfunc bool SYSTEM_GetReadMessageSkipping ()
  .hllfunc void SYSTEM_SetConfigFrameSkipWhileMessageSkip (bool on)
  .hllfunc bool SYSTEM_GetConfigFrameSkipWhileMessageSkip ()
  .hllfunc void SYSTEM_SetInvalidateFrameSkipWhileMessageSkip (bool on)
  .hllfunc bool SYSTEM_GetInvalidateFrameSkipWhileMessageSkip ()
  .hllfunc bool TRANS_Begin (int nType)
  .hllfunc bool TRANS_Update (float rate)
  .hllfunc bool TRANS_End ()
  .hllfunc bool VIEW_SetMode (int mode)
  .hllfunc int VIEW_GetMode ()
  .hllfunc void VIEW_SetOffsetPos (int x, int y)
  .hllfunc bool KeepPreviousView_SetMode (bool mode)
  .hllfunc float FPS_Get ()
.end
.library InputFeed
  .hllfunc void Feed_Key (int scancode, bool down)
  .hllfunc void Feed_Button (int button, bool down, int x, int y)
  .hllfunc void Feed_Motion (int x, int y)
  .hllfunc void Feed_Wheel (int notches)
  .hllfunc void Feed_Window (int eventId)
.end
.function int main
  PUSH 0
  PUSH 16
  CALLHLL Tamsel, Init
  POP
  CALLSYS system.Peek
)";

// Pieces of game code.
std::string Pushes(std::initializer_list<long long> arguments) {
    // Pushes in the order given, so the last argument ends on top of the stack. Numbers are long
    // long so that values such as -2147483648 can be written directly.
    std::string code;
    for (long long argument : arguments)
        code += "  PUSH " + std::to_string(argument) + "\n";
    return code;
}
// Leaves the function's result, if it has one, on the stack. The caller must use it up with a POP
// or kShowTop, as Do and Show do.
std::string Call(const std::string& function, std::initializer_list<long long> arguments = {}) {
    return Pushes(arguments) + "  CALLHLL Tamsel, " + function + "\n";
}
// Calls a function with a result and drops the result.
std::string Do(const std::string& function, std::initializer_list<long long> arguments = {}) {
    // Only for functions that return something: after a void function the POP would take a value
    // belonging to someone else.
    return Call(function, arguments) + "  POP\n";
}
// Turns the number on top of the stack into a string, shows it in a message box and drops what the
// box returns. The boxes are how a game reports its values to the test.
const char* const kShowTop = "  I_STRING\n  CALLSYS system.MsgBox\n  POP\n";
std::string Show(const std::string& function, std::initializer_list<long long> arguments = {}) {
    return Call(function, arguments) + kShowTop;
}
// The next argument is a reference to the global of that slot: g0 .. g3, then start.
std::string Ref(int global) {
    // Pushes two values, the page and the slot, which together form one reference. Other arguments
    // must not be pushed between them.
    return "  PUSHGLOBALPAGE\n  PUSH " + std::to_string(global) + "\n";
}
std::string ShowGlobal(int global) {
    return "  SH_GLOBALREF " + std::to_string(global) + "\n" + kShowTop;
}
// Sets g0 to g3 back to -99, a value the tested calls do not produce, so that an output nobody
// wrote can be recognised. The slot of start is left alone.
std::string ResetGlobals() {
    std::string code;
    for (int global = 0; global < 4; ++global)
        code += Ref(global) + "  PUSH -99\n  ASSIGN\n  POP\n";
    return code;
}
// An input event, taken by the host at the Peek that follows.
std::string Feed(const std::string& function, std::initializer_list<long long> arguments) {
    return Pushes(arguments) + "  CALLHLL InputFeed, " + function + "\n  CALLSYS system.Peek\n";
}
// For the exports around a float. The result stays on the stack, so callers add a POP or kShowTop
// themselves.
std::string FloatCall(const std::string& function, const std::string& rate) {
    return "  F_PUSH " + rate + "\n  CALLHLL Tamsel, " + function + "\n";
}
// start is declared after g0 to g3, which puts it in slot 4. The number must follow the order of
// the .global lines.
constexpr int kStartGlobal = 4;
// Ends the run with exit code 0, which the tests compare against, and closes the function that
// kDeclarations opened.
const char* const kExit = "  PUSH 0\n  CALLSYS system.Exit\n.end\n";

// One step of a table-driven game: its code and the boxes it shows.
struct Step {
    const char* what;
    std::string code;
    std::vector<std::string> shown;
};

// The feeder takes SDL scancodes, while the exports take Windows virtual-key codes: A is 4 on one
// side and 65 on the other, left Ctrl 224 and 17. Mixing the two would feed one key and ask about
// another.
constexpr int kScancodeA = 4;
constexpr int kScancodeLeftCtrl = 224;
constexpr int kKeyA = 65;
constexpr int kKeyCtrl = 17;
// SDL2's window event numbers for gaining and losing the keyboard focus, passed to Feed_Window.
constexpr int kFocusGained = 12;
constexpr int kFocusLost = 13;

// Builds a small game folder in a temporary place, assembles a program into it and runs the real
// executable as a child process. Results come back by three ways: the exit code, the log of
// message boxes and the dumped frame.
class TamselEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(game_ / "DLL");
        fs::copy_file(fs::path(SPRITE_TEST_LIBRARY_DIR) / "InputFeed.so", game_ / "DLL" / "InputFeed.so");
        SetHeadlessRun(environment_, scratch_);
        // Variables with this prefix steer the refusing effect library. One inherited from the
        // surrounding shell would change a test that did not set it.
        environment_.LeaveOutInherited("TRANSITION_");
        // The error dialog goes on with the game.
        environment_.Set("ORBISK_MSGBOX_ANSWER", "ok");
        // The run leaves its last frame in this file, which DumpedPixel and DumpedPixels read
        // afterwards.
        environment_.Set("ORBISK_FRAME_DUMP", dump_().string());
        const std::string ini =
            "GameName = \"ゲーム\"\nBootName = \"TamselEndToEnd\"\nViewWidth = " +
            std::to_string(kViewWidth) + "\nViewHeight = " + std::to_string(kViewHeight) +
            "\nLoadDLL = { \"Sablewick.dll\", \"Ostik.dll\", \"Pelvor.dll\", \"Lindeth.dll\", "
            "\"Glimmerine.dll\", \"Farrowmede.dll\", \"Harrowgale.dll\", \"Ambrel.dll\", "
            "\"Tamsel.dll\", \"InputFeed.dll\" }\n";
        // The ini is composed in UTF-8 like the source and stored in CP932. The GameName in it
        // becomes the title in front of each logged box.
        WriteFileBytes(game_ / "Orbisk.ini", platform::Utf8ToCp932(ini));
    }

    // Assembles the game's body after the common start and runs Orbisk on it with the
    // libraries of `libraryFolder` first; the exit code, -1 for a run killed after a minute.
    int Run(const std::string& body, const std::string& libraryFolder = BuiltFilesFolder()) {
        // The body is placed between the shared start and the exit, so it runs after Init and must
        // leave the stack balanced. The code file is written anew for each run, so a test can run
        // several games one after another.
        AssembleFile(kDeclarations + body + kExit, game_ / "code.qvb");
        return LaunchAndWait({.arguments = {BuiltFilePath("Orbisk"), "-D=" + libraryFolder, game_.string()},
                              .environment = environment_.Entries(),
                              .ownProcessGroup = true},
                             std::chrono::minutes(1));
    }

    // Runs the steps as one game and checks each step's boxes.
    void RunSteps(const std::vector<Step>& steps) {
        // All steps become one program, so state carries over from step to step. Each step
        // therefore has to release the keys and restore the focus it changed, or the next one
        // starts from a different place.
        std::string body;
        std::vector<std::pair<const char*, std::string>> expected;
        for (const Step& step : steps) {
            body += step.code;
            // A logged box is the game's title, a tab and the text. The step's name is kept beside
            // each expected box, so that a failure says which step it came from.
            for (const std::string& shown : step.shown)
                expected.emplace_back(step.what, "ゲーム\t" + shown);
        }
        ASSERT_EQ(Run(body), 0);
        const std::vector<std::string> boxes = Boxes();
        // Must stop the test on a mismatch: the loop below indexes both lists with one counter.
        ASSERT_EQ(boxes.size(), expected.size()) << testing::PrintToString(boxes);
        for (size_t i = 0; i < boxes.size(); ++i)
            EXPECT_EQ(boxes[i], expected[i].second) << expected[i].first << " (box " << i << ")";
    }

    std::vector<std::string> Boxes() const { return HeadlessRunBoxes(scratch_); }
    fs::path dump_() const { return scratch_.Path("frame.bmp"); }

    // Declared before game_, whose initialiser asks it for a path; members are initialised in the
    // order of declaration.
    TemporaryFolder scratch_{"tamsel-e2e"};
    fs::path game_ = scratch_.Path("game");
    ChildEnvironment environment_;
};

TEST_F(TamselEndToEnd, InputFromTheWindowReachesTheInputExports) {
    // Feed ends with a Peek, so the event has been taken in by the time the next export is called.
    const std::string pressA = Feed("Feed_Key", {kScancodeA, 1});
    const std::string releaseA = Feed("Feed_Key", {kScancodeA, 0});
    const std::string aIsDown = Show("Key_IsDown", {kKeyA});
    // Each step releases what it pressed. (500, 500) lies outside the 160 x 120 view, which makes
    // the cursor unreadable for the buttons, and (200, 7) is outside by its x alone. In the wheel
    // step two notches forward and one back show 2 and 1, a further notch without a clear shows 3
    // and 1, and after the clear both are 0.
    std::vector<Step> steps = {
        {"a key-up clears the press flag", pressA + aIsDown + releaseA + aIsDown, {"1", "0"}},
        {"Key_ClearFlagOne", pressA + Call("Key_ClearFlagOne", {kKeyA}) + aIsDown + releaseA, {"0"}},
        {"Key_ClearFlag answers 1", pressA + Show("Key_ClearFlag") + aIsDown + releaseA, {"1", "0"}},
        {"Key_ClearFlagNoCtrl keeps Ctrl only",
         pressA + Feed("Feed_Key", {kScancodeLeftCtrl, 1}) + Show("Key_ClearFlagNoCtrl") + aIsDown +
             Show("Key_IsDown", {kKeyCtrl}) + releaseA + Feed("Feed_Key", {kScancodeLeftCtrl, 0}),
         {"1", "0", "1"}},
        // SDL's buttons 1, 3 and 2 are the keys 1, 2 and 4.
        {"buttons count only while the cursor can be read",
         Feed("Feed_Button", {1, 1, 5, 5}) + Feed("Feed_Button", {3, 1, 5, 5}) +
             Feed("Feed_Button", {2, 1, 5, 5}) + Feed("Feed_Motion", {500, 500}) + Show("KEY_GetState", {1}) +
             Show("KEY_GetState", {2}) + Show("KEY_GetState", {4}) + Feed("Feed_Motion", {5, 5}) +
             Show("KEY_GetState", {1}) + Show("KEY_GetState", {2}) + Show("KEY_GetState", {4}) +
             Feed("Feed_Button", {1, 0, 5, 5}) + Feed("Feed_Button", {3, 0, 5, 5}) +
             Feed("Feed_Button", {2, 0, 5, 5}),
         {"0", "0", "0", "1", "1", "1"}},
        {"a held key needs only the key state",
         pressA + Feed("Feed_Motion", {500, 500}) + Show("KEY_GetState", {kKeyA}) + releaseA +
             Show("KEY_GetState", {kKeyA}),
         {"1", "0"}},
        {"the cursor in view coordinates",
         Feed("Feed_Motion", {10, 5}) + ResetGlobals() + Ref(0) + Ref(1) + Show("Mouse_GetPos") +
             ShowGlobal(0) + ShowGlobal(1),
         {"1", "10", "5"}},
        {"outside the picture: false, the point written",
         Feed("Feed_Motion", {200, 7}) + ResetGlobals() + Ref(0) + Ref(1) + Show("Mouse_GetPos") +
             ShowGlobal(0) + ShowGlobal(1),
         {"0", "200", "7"}},
        {"inactive: false, nothing written",
         Feed("Feed_Motion", {10, 5}) + Feed("Feed_Window", {kFocusLost}) + ResetGlobals() + Ref(0) + Ref(1) +
             Show("Mouse_GetPos") + ShowGlobal(0) + ShowGlobal(1) + Feed("Feed_Window", {kFocusGained}),
         {"0", "-99", "-99"}},
        {"the wheel counts until cleared",
         Call("Mouse_ClearWheel") + Feed("Feed_Wheel", {1}) + Feed("Feed_Wheel", {1}) +
             Feed("Feed_Wheel", {-1}) + Ref(0) + Ref(1) + Call("Mouse_GetWheel") + ShowGlobal(0) +
             ShowGlobal(1) + Feed("Feed_Wheel", {1}) + Ref(0) + Ref(1) + Call("Mouse_GetWheel") +
             ShowGlobal(0) + ShowGlobal(1) + Call("Mouse_ClearWheel") + Ref(0) + Ref(1) +
             Call("Mouse_GetWheel") + ShowGlobal(0) + ShowGlobal(1),
         {"2", "1", "3", "1", "0", "0"}},
        {"focus loss clears every key",
         pressA + Feed("Feed_Window", {kFocusLost}) + aIsDown + Feed("Feed_Window", {kFocusGained}) +
             releaseA,
         {"0"}},
    };
    // Keys outside the keyboard answer false and clear nothing.
    for (long long key : {-1LL, 256LL, -2147483648LL})
        steps.push_back({"a key outside the keyboard",
                         pressA + Show("Key_IsDown", {key}) + Show("KEY_GetState", {key}) +
                             Call("Key_ClearFlagOne", {key}) + aIsDown + releaseA,
                         {"0", "0", "1"}});
    // The steps added in the loop end by asking for A again: its 1 shows that clearing a key
    // outside the range did not touch a key that was held.
    RunSteps(steps);
}

// The local date and time of a clock `offsetHours` east of UTC, as the game shows them.
std::vector<std::string> ZoneDateAndHour(std::time_t now, int offsetHours) {
    // The offset is added first and the sum split by gmtime_r, so the test process's own time zone
    // plays no part.
    std::time_t shifted = now + offsetHours * 3600;
    std::tm parts{};
    gmtime_r(&shifted, &parts);
    return {std::to_string(parts.tm_year + 1900), std::to_string(parts.tm_mon + 1),
            std::to_string(parts.tm_mday), std::to_string(parts.tm_wday), std::to_string(parts.tm_hour)};
}

TEST_F(TamselEndToEnd, TheScreenTheClocksAndTheSwitchesAnswerTheGame) {
    // Fourteen hours east of UTC: the date differs from UTC's for most of the day.
    environment_.Set("TZ", "<+14>-14");
    std::string body = Show("GetScreenWidth") + Show("GetScreenHeight");
    // Four references, eight values on the stack, in the order year, month, day and weekday; they
    // land in g0 to g3.
    body += Ref(0) + Ref(1) + Ref(2) + Ref(3) + Call("System_GetDate");
    for (int global = 0; global < 4; ++global)
        body += ShowGlobal(global);
    // Reuses the same globals, which is possible because the date has already been shown. Only the
    // hour is shown, as the smaller units would differ by the time the test compares them.
    body += Ref(0) + Ref(1) + Ref(2) + Ref(3) + Call("System_GetTime") + ShowGlobal(0);
    struct Switch {
        const char* name;
        bool initial;
    };
    const Switch switches[] = {{"ConfigOverFrameRateSleep", true},
                               {"ConfigSleepByInactiveWindow", false},
                               {"ReadMessageSkipping", false},
                               {"ConfigFrameSkipWhileMessageSkip", true},
                               {"InvalidateFrameSkipWhileMessageSkip", false}};
    std::vector<std::string> switchBoxes;
    for (const Switch& flag : switches) {
        const std::string getter = std::string("SYSTEM_Get") + flag.name;
        const std::string setter = std::string("SYSTEM_Set") + flag.name;
        // Shows the default, sets the opposite, shows that and puts the default back, which makes
        // two boxes for each switch.
        body += Show(getter) + Call(setter, {!flag.initial}) + Show(getter) + Call(setter, {flag.initial});
        switchBoxes.push_back(flag.initial ? "1" : "0");
        switchBoxes.push_back(flag.initial ? "0" : "1");
    }
    // A mode that does not exist changes nothing.
    body += Show("VIEW_SetMode", {2}) + Show("VIEW_GetMode") + Show("VIEW_SetMode", {0});
    // Gives two boxes: the one Error opens, holding the text with its line break written as a
    // backslash and an n, and the one with its return value. The bare %d would change if the text
    // were treated as a format.
    body += "  S_PUSH \"%d\"\n" + Call("Error") + kShowTop;

    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(Run(body), 0);
    const std::time_t after = std::time(nullptr);
    const std::vector<std::string> boxes = Boxes();
    // Two for the screen size, five for date and hour, ten for the switches, three for the view
    // mode and two for Error: 22 in all. The fixed positions used below depend on this order.
    const size_t expectedCount = 2 + 5 + switchBoxes.size() + 3 + 2;
    ASSERT_EQ(boxes.size(), expectedCount) << testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0], "ゲーム\t160");
    EXPECT_EQ(boxes[1], "ゲーム\t120");
    // Boxes 2 to 6 hold year, month, day, weekday and hour. The title and the tab are cut off so
    // that they compare with ZoneDateAndHour.
    std::vector<std::string> clock(boxes.begin() + 2, boxes.begin() + 7);
    for (std::string& line : clock)
        line = line.substr(line.find('\t') + 1);
    // The game read its clock at some moment between the two times taken here. If the hour or the
    // day turned during the run, one of the two ends still matches.
    EXPECT_THAT(clock, testing::AnyOf(ZoneDateAndHour(before, 14), ZoneDateAndHour(after, 14)));
    // There are two boxes for each switch, so i / 2 finds the name: boxes 7 and 8 belong to the
    // first switch, 9 and 10 to the second.
    for (size_t i = 0; i < switchBoxes.size(); ++i)
        EXPECT_EQ(boxes[7 + i], "ゲーム\t" + switchBoxes[i]) << switches[i / 2].name;
    const size_t view = 7 + switchBoxes.size();
    EXPECT_EQ(boxes[view], "ゲーム\t0");
    // The refused mode 2 left the view at 0; the box after this one is the 1 for setting the valid
    // mode 0.
    EXPECT_EQ(boxes[view + 1], "ゲーム\t0");
    EXPECT_EQ(boxes[view + 2], "ゲーム\t1");
    // Error's text is shown as it is, not as a format.
    EXPECT_THAT(boxes[view + 3], HasSubstr("\t%d\\n"));
    EXPECT_EQ(boxes[view + 4], "ゲーム\t0");
}

// The call ten times; shows 1 when they took at least 500 ms of the engine's clock.
std::string TenTakeHalfASecond(const std::string& call) {
    // Stores the clock in the global start. ASSIGN leaves the value on the stack, so the POP is
    // needed to keep it balanced.
    std::string code = Ref(kStartGlobal) + Call("Timer_Get") + "  ASSIGN\n  POP\n";
    // The call is written out ten times in the program, so it must leave the stack as it found it.
    for (int frame = 0; frame < 10; ++frame)
        code += call;
    // Takes the stored start from the clock read now and compares the difference with 500. Ten
    // calls reach that only if they average at least 50 ms each.
    return code + Call("Timer_Get") + "  SH_GLOBALREF " + std::to_string(kStartGlobal) +
           "\n  SUB\n  PUSH 500\n  GTE\n" + kShowTop;
}
std::string TenFramesTakeHalfASecond() {
    return TenTakeHalfASecond(Do("Update"));
}

TEST_F(TamselEndToEnd, SwitchedOnTheEngineSleepsBetweenFramesOnlyWhileTheWindowIsInactive) {
    // The switch stays on for all three measurements and only the focus changes, giving 0, 1, 0.
    // The first shows that ordinary frames stay under the limit, and the last that the sleeping
    // stops once the focus is back.
    const std::string body = Call("SYSTEM_SetConfigSleepByInactiveWindow", {1}) + TenFramesTakeHalfASecond() +
                             Feed("Feed_Window", {kFocusLost}) + TenFramesTakeHalfASecond() +
                             Feed("Feed_Window", {kFocusGained}) + TenFramesTakeHalfASecond();
    ASSERT_EQ(Run(body), 0);
    EXPECT_THAT(Boxes(), testing::ElementsAre("ゲーム\t0", "ゲーム\t1", "ゲーム\t0"));
}

TEST_F(TamselEndToEnd, TheRestartFlagIsSetOnlyAfterTheGameRestarted) {
    // DUP keeps a copy of the answer for IFNZ, since showing it uses one up. The first pass shows
    // 0 and falls through to the reset, which starts the program again; the second shows 1 and
    // jumps to the exit. If the flag never became set, the game would go on restarting until Run's
    // time limit ended it.
    const std::string body = Call("SYSTEM_IsResetOnce") + "  DUP\n" + kShowTop +
                             "  IFNZ restarted\n  CALLSYS system.Reset\nrestarted:\n";
    ASSERT_EQ(Run(body), 0);
    EXPECT_THAT(Boxes(), testing::ElementsAre("ゲーム\t0", "ゲーム\t1"));
}

// A pixel of a 24-bit bottom-up BMP as "r,g,b"; empty when the file is none.
std::string DumpedPixel(const fs::path& path, int x, int y) {
    const std::string bytes = ReadFileBytes(path);
    // 54 bytes are the 14-byte file header and the 40-byte info header. The depth is a 16-bit
    // field at offset 28, so it is the upper half of the 32 bits read at 26.
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0 || (LittleEndian32At(bytes, 26) >> 16) != 24)
        return "";
    const int width = static_cast<int>(LittleEndian32At(bytes, 18));
    const int height = static_cast<int>(LittleEndian32At(bytes, 22));
    // A wrong size is returned as text rather than as an empty result, so the failed comparison
    // prints the size that was found.
    if (width != kViewWidth || height != kViewHeight)
        return "size " + std::to_string(width) + "x" + std::to_string(height);
    // BMP rows are padded to a multiple of four bytes. 160 * 3 is 480, which needs no padding, but
    // the rounding keeps the formula right for other widths.
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    // The value at offset 10 is where the pixels start. Rows are stored from the bottom up, so
    // picture row 60 of 120 is stored row 59.
    const size_t at = LittleEndian32At(bytes, 10) + rowBytes * (height - 1 - y) + static_cast<size_t>(x) * 3;
    if (at + 3 > bytes.size()) return "";
    const auto byte = [&](size_t i) { return std::to_string(static_cast<uint8_t>(bytes[at + i])); };
    // Stored as blue, green, red; the order is turned round for the "r,g,b" text.
    return byte(2) + "," + byte(1) + "," + byte(0);
}

// A sprite over the whole view in one colour.
std::string FullSprite(int r, int g, int b) {
    return Do("SP_Create", {1, kViewWidth, kViewHeight, r, g, b, 255});
}

// One game for TransitionDump: the code to run, the pixel of the last frame to look at and its
// expected "r,g,b" text.
struct TransitionCase {
    const char* what;
    std::string body;
    int x, y;
    const char* pixel;
};

// Found by GoogleTest through the argument's type. Without it a failing case would be printed as
// raw bytes instead of by its name.
void PrintTo(const TransitionCase& c, std::ostream* out) {
    *out << c.what;
}

// The colours land as the compositor draws them: an opaque 255 becomes 254.
class TransitionDump : public TamselEndToEnd, public testing::WithParamInterface<TransitionCase> {};

TEST_P(TransitionDump, TheLastFrameShowsThePictureExpected) {
    const TransitionCase& c = GetParam();
    ASSERT_EQ(Run(c.body), 0);
    // The steps drop their results with POP, so a refused call would only become visible through
    // the message box the engine shows for it.
    EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
    EXPECT_EQ(DumpedPixel(dump_(), c.x, c.y), c.pixel) << c.what;
}

// Red is drawn, the transition begins, the scene turns blue.
const std::string kRedThenBlue =
    FullSprite(255, 0, 0) + Do("Update") + Do("TRANS_Begin", {1}) + FullSprite(0, 0, 255);

// An opaque 255 lands as 254, and half of that is 127: red falls from 254 to 127 while blue rises
// from 0 to 127. Against a black old picture only the blue 127 is left. In the offset case the 8 x
// 8 sprite at the origin moves by (20, 10) to columns 20 to 27 and rows 10 to 17, so (24, 14) lies
// inside it. The last case shows that a transition frame is still presented while message skipping
// is on.
INSTANTIATE_TEST_SUITE_P(
    Frames, TransitionDump,
    testing::Values(
        TransitionCase{"rate 0 is the last drawn frame",
                       kRedThenBlue + FloatCall("TRANS_Update", "0") + "  POP\n", 80, 60, "254,0,0"},
        TransitionCase{"rate 1 is the new scene", kRedThenBlue + FloatCall("TRANS_Update", "1") + "  POP\n",
                       80, 60, "0,0,254"},
        TransitionCase{"half way each byte moves by half",
                       kRedThenBlue + FloatCall("TRANS_Update", "0.5") + "  POP\n", 80, 60, "127,0,127"},
        TransitionCase{"the end draws a normal frame",
                       kRedThenBlue + FloatCall("TRANS_Update", "0") + "  POP\n" + Do("TRANS_End"), 80, 60,
                       "0,0,254"},
        TransitionCase{"without the kept view the old picture is black",
                       Do("KeepPreviousView_SetMode", {0}) + kRedThenBlue + FloatCall("TRANS_Update", "0.5") +
                           "  POP\n",
                       80, 60, "0,0,127"},
        // A small white sprite in both scenes: moved in only one picture it would be grey.
        TransitionCase{"the view offset moves both pictures",
                       Do("SP_Create", {1, 8, 8, 255, 255, 255, 255}) + Call("VIEW_SetOffsetPos", {20, 10}) +
                           Do("Update") + Do("TRANS_Begin", {1}) + FloatCall("TRANS_Update", "0.5") +
                           "  POP\n",
                       24, 14, "254,254,254"},
        TransitionCase{"frames are skipped, transition frames never",
                       kRedThenBlue + Call("SYSTEM_SetReadMessageSkipping", {1}) +
                           FloatCall("TRANS_Update", "1") + "  POP\n",
                       80, 60, "0,0,254"}));

// The game jumps back to its label while fewer than 1100 ms have passed, 100 ms more than the
// second a rate needs. FTOI cuts the rate to a whole number, so the 1 shown means at least one
// frame per second was counted.
TEST_F(TamselEndToEnd, TransitionFramesAreCountedByTheFrameCounter) {
    // Transition frames for 1.1 s of the engine's clock; then the counter has a rate.
    const std::string body = kRedThenBlue + Ref(kStartGlobal) + Call("Timer_Get") +
                             "  ASSIGN\n  POP\nframes:\n" + FloatCall("TRANS_Update", "0.5") + "  POP\n" +
                             Call("Timer_Get") + "  SH_GLOBALREF " + std::to_string(kStartGlobal) +
                             "\n  SUB\n  PUSH 1100\n  LT\n  IFNZ frames\n" +
                             "  CALLHLL Tamsel, FPS_Get\n  FTOI\n  PUSH 0\n  GT\n" + kShowTop;
    ASSERT_EQ(Run(body), 0);
    EXPECT_THAT(Boxes(), testing::ElementsAre("ゲーム\t1"));
}

TEST_F(TamselEndToEnd, EachStepTheEffectRefusesShowsItsMessageAndAnswersFalse) {
    // Read by the effect library in the refusing folder, which Run is told to use; the listed
    // steps are the ones it turns down.
    environment_.Set("TRANSITION_REFUSES", "Begin,Update,End");
    // The game carries on after each failure, so the update and the end are reached although the
    // transition never began.
    const std::string body = FullSprite(255, 0, 0) + Do("Update") + Show("TRANS_Begin", {7}) +
                             FloatCall("TRANS_Update", "0.5") + kShowTop + Show("TRANS_End");
    ASSERT_EQ(Run(body, std::string(SPRITE_TEST_LIBRARY_DIR) + "/refusing"), 0);
    const std::vector<std::string> boxes = Boxes();
    // Each of the three steps gives a pair of boxes: first the engine's message, then the 0 it
    // answered.
    ASSERT_EQ(boxes.size(), 6u) << testing::PrintToString(boxes);
    EXPECT_THAT(boxes[0], HasSubstr("トランジション7番の開始に失敗しました"));
    EXPECT_EQ(boxes[1], "ゲーム\t0");
    EXPECT_THAT(boxes[2], HasSubstr("トランジションの更新に失敗しました"));
    EXPECT_EQ(boxes[3], "ゲーム\t0");
    EXPECT_THAT(boxes[4], HasSubstr("トランジションの終了に失敗しました"));
    EXPECT_EQ(boxes[5], "ゲーム\t0");
    // The refused frame was not presented: the last frame is the red one drawn before.
    EXPECT_EQ(DumpedPixel(dump_(), 80, 60), "254,0,0");
}

// In the background each transition frame ends with the frame's sleeps; a refused one
// returns before them.
TEST_F(TamselEndToEnd, ARefusedTransitionFrameDoesNotSleep) {
    // The red frame is drawn and the transition begun while the window is still active; the switch
    // and the loss of focus come just before the measurement, so only the ten updates are timed.
    const std::string body = kRedThenBlue + Call("SYSTEM_SetConfigSleepByInactiveWindow", {1}) +
                             Feed("Feed_Window", {kFocusLost}) +
                             TenTakeHalfASecond(FloatCall("TRANS_Update", "0.5") + "  POP\n");
    const std::string refusing = std::string(SPRITE_TEST_LIBRARY_DIR) + "/refusing";
    // The first run uses the same library with nothing refused. It shows that accepted frames do
    // sleep here, without which the second run's 0 would prove little.
    ASSERT_EQ(Run(body, refusing), 0);
    EXPECT_THAT(Boxes(), testing::ElementsAre("ゲーム\t1"));
    // Only the update is refused, so TRANS_Begin still succeeds and each update gets as far as the
    // effect.
    environment_.Set("TRANSITION_REFUSES", "Update");
    // The log of the first run is removed, so that the boxes counted below all belong to the
    // second.
    fs::remove(HeadlessRunBoxLog(scratch_));
    ASSERT_EQ(Run(body, refusing), 0);
    const std::vector<std::string> boxes = Boxes();
    // Ten refused updates show one message each, and the measurement adds its answer as the
    // eleventh box.
    ASSERT_EQ(boxes.size(), 11u) << testing::PrintToString(boxes);
    EXPECT_THAT(boxes[0], HasSubstr("トランジションの更新に失敗しました"));
    EXPECT_EQ(boxes.back(), "ゲーム\t0");
}

// --- The GPU view ---

// Every pixel of a 24-bit bottom-up BMP of the view's size as B, G, R bytes top row
// first; empty when the file is none.
std::vector<uint8_t> DumpedPixels(const fs::path& path) {
    const std::string bytes = ReadFileBytes(path);
    // A size other than the view's also gives an empty result here, because the callers compare
    // whole pictures and need equal lengths.
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0 || (LittleEndian32At(bytes, 26) >> 16) != 24 ||
        LittleEndian32At(bytes, 18) != uint32_t{kViewWidth} || LittleEndian32At(bytes, 22) != uint32_t{kViewHeight})
        return {};
    const size_t rowBytes = (size_t{kViewWidth} * 3 + 3) & ~size_t{3};
    const size_t first = LittleEndian32At(bytes, 10);
    // Checks the complete picture once, so the loop can copy rows without testing each of them.
    if (first + rowBytes * kViewHeight > bytes.size()) return {};
    std::vector<uint8_t> pixels;
    for (int y = 0; y < kViewHeight; ++y) {
        // Starts at the last stored row and works backwards, which turns the bottom-up file into
        // top-down order.
        const char* row = bytes.data() + first + rowBytes * size_t(kViewHeight - 1 - y);
        // Copies 480 bytes and leaves out any padding, so the result has 160 * 120 * 3 = 57600
        // bytes and pixel (x, y) starts at (y * 160 + x) * 3.
        pixels.insert(pixels.end(), row, row + kViewWidth * 3);
    }
    return pixels;
}

// An opaque background, a sprite at half rate, one drawn by Add and one by Multiply, one
// with its own alpha; then a frame. The software kernels truncate at each factor, so no
// pixel lies under more than one blended sprite: each such layer may take one more off.
const std::string kMixedScene =
    Do("SP_Create", {1, kViewWidth, kViewHeight, 40, 90, 160, 255}) +
    Do("SP_Create", {2, 60, 40, 250, 30, 10, 255}) + Do("SP_SetPos", {2, 10, 10}) + Do("SP_SetZ", {2, 1}) +
    Do("SP_SetBlendRate", {2, 128}) + Do("SP_Create", {3, 50, 30, 20, 120, 40, 255}) +
    Do("SP_SetPos", {3, 80, 5}) + Do("SP_SetZ", {3, 2}) + Do("SP_SetDrawMethod", {3, 1}) +
    Do("SP_Create", {4, 40, 60, 200, 100, 50, 255}) + Do("SP_SetPos", {4, 100, 40}) + Do("SP_SetZ", {4, 3}) +
    Do("SP_SetDrawMethod", {4, 2}) + Do("SP_Create", {5, 30, 30, 255, 255, 255, 96}) +
    Do("SP_SetPos", {5, 20, 70}) + Do("SP_SetZ", {5, 4}) + Do("Update");

// Draws the same scene once by the software view and once by the GPU view and compares every byte
// of the two dumps.
TEST_F(TamselEndToEnd, TheGpuViewShowsTheSoftwareFrameOfTheSameScene) {
    ASSERT_EQ(Run(kMixedScene), 0);
    const std::vector<uint8_t> software = DumpedPixels(dump_());
    ASSERT_FALSE(software.empty());
    // With the old dump gone, a second run that writes no frame gives an empty picture and fails
    // at the size check instead of being compared with itself.
    fs::remove(dump_());
    // The mode is set before any sprite is made. Its shown answer of 1 matters: if the GPU view
    // were refused, the software view would draw both pictures and they would match for the wrong
    // reason.
    ASSERT_EQ(Run(Show("VIEW_SetMode", {1}) + kMixedScene), 0);
    EXPECT_THAT(Boxes(), testing::ElementsAre("ゲーム\t1"));
    const std::vector<uint8_t> gpu = DumpedPixels(dump_());
    ASSERT_EQ(gpu.size(), software.size());
    int worst = 0;
    size_t worstAt = 0;
    for (size_t i = 0; i < gpu.size(); ++i) {
        // The bytes are widened to int first, so that the difference can be negative before its
        // absolute value is taken.
        const int difference = std::abs(int(gpu[i]) - int(software[i]));
        if (difference > worst) worst = difference, worstAt = i;
    }
    // The message turns the byte index back into a position: byte 29041 is pixel 9680, which is
    // column 80 of row 60.
    EXPECT_LE(worst, 2) << "at pixel " << worstAt / 3 % kViewWidth << ", " << worstAt / 3 / kViewWidth << ": "
                        << int(gpu[worstAt]) << " for " << int(software[worstAt]);
}

TEST_F(TamselEndToEnd, AGpuTransitionMixesTheOldAndTheNewPicture) {
    const std::string body = Show("VIEW_SetMode", {1}) + kRedThenBlue + FloatCall("TRANS_Update", "0.5") + "  POP\n";
    ASSERT_EQ(Run(body), 0);
    EXPECT_THAT(Boxes(), testing::ElementsAre("ゲーム\t1"));
    const std::vector<uint8_t> pixels = DumpedPixels(dump_());
    ASSERT_FALSE(pixels.empty());
    // (60 * 160 + 80) * 3 is 29040, the blue byte of pixel (80, 60); green and red are the two
    // after it.
    const size_t at = (size_t{60} * kViewWidth + 80) * 3;
    // Expects the same 127 as the software mix, but allows 2 either way because the GPU may round
    // differently.
    EXPECT_NEAR(pixels[at + 2], 127, 2) << "red";
    EXPECT_NEAR(pixels[at + 1], 0, 2) << "green";
    EXPECT_NEAR(pixels[at], 127, 2) << "blue";
}

// Each device is lost after two frames; the frame that finds it lost is black (the view
// was built on the old device), the next one shows the same picture again.
TEST_F(TamselEndToEnd, AfterALostDeviceTheGpuViewShowsThePictureAgain) {
    // These five frames follow the one that ends kMixedScene, so six are drawn in each run, enough
    // to go past a loss after the second. The dump shows the sixth.
    std::string frames;
    for (int frame = 0; frame < 5; ++frame)
        frames += Do("Update");
    ASSERT_EQ(Run(Show("VIEW_SetMode", {1}) + kMixedScene + frames), 0);
    // The picture of an undisturbed run by the same view serves as the reference.
    const std::vector<uint8_t> steady = DumpedPixels(dump_());
    ASSERT_FALSE(steady.empty());
    // Both the dump and the box log go, so the checks below can be met only by what the second run
    // writes.
    fs::remove(dump_());
    fs::remove(HeadlessRunBoxLog(scratch_));
    environment_.Set("ORBISK_GPU_LOSE_AFTER_FRAMES", "2");
    ASSERT_EQ(Run(Show("VIEW_SetMode", {1}) + kMixedScene + frames), 0);
    EXPECT_THAT(Boxes(), testing::ElementsAre("ゲーム\t1"));
    // No tolerance is needed this time: both pictures come from the GPU view, so a recovered frame
    // has to match byte for byte.
    EXPECT_EQ(DumpedPixels(dump_()), steady);
}

} // namespace
