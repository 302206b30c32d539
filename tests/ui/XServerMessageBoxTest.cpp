// The real host under a virtual X server that has no core fonts: a game's Japanese
// message box appears as a window of its own, waits, and is answered by Enter and by a
// click on its button.
#include "XServer.h"

#include "MenuBarLayout.h"
#include "MessageBoxLayout.h"

#include "AssembledCode.h"
#include "BuiltFiles.h"
#include "ChildEnvironment.h"
#include "FileContents.h"
#include "ProgramLaunch.h"
#include "TemporaryFolder.h"

#include "Encoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kViewWidth = 320, kViewHeight = 240;

// Polls until `done` holds or thirty seconds have passed (the machine may be busy).
template <typename Condition>
bool WaitFor(Condition done) {
    for (int i = 0; i < 600; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

class XServerMessageBox : public testing::Test {
  protected:
    void SetUp() override {
        if (!XServer::Available()) GTEST_SKIP() << "Xvfb and xdotool are needed";
        ASSERT_TRUE(server_.Started());
        fs::create_directories(game_);
        fs::create_directories(scratch_.Path("run"));
        environment_.Unset("ORBISK_HEADLESS");
        environment_.Unset("ORBISK_MSGBOX_ANSWER");
        environment_.Unset("SDL_VIDEODRIVER");
        environment_.Set("DISPLAY", server_.Display());
        // The display's own libraries (the bus client, the GL driver) keep memory to the
        // end; leaks of our code are caught by the headless runs.
        const char* asan = std::getenv("ASAN_OPTIONS");
        environment_.Set("ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0");
        environment_.Set("ORBISK_MSGBOX_LOG", scratch_.Path("msgbox.log"));
        environment_.Set("HOME", scratch_.Path());
        environment_.Set("XDG_RUNTIME_DIR", scratch_.Path("run"));
        environment_.Set("XDG_CONFIG_HOME", scratch_.Path("config"));
        environment_.Set("XDG_DATA_HOME", scratch_.Path("data"));
        WriteFileBytes(game_ / "Orbisk.ini",
                       platform::Utf8ToCp932("GameName = \"XServerBox\"\nBootName = \"XServerBox\"\nViewWidth = " +
                                             std::to_string(kViewWidth) + "\nViewHeight = " +
                                             std::to_string(kViewHeight) + "\nLoadDLL = { \"Sablewick.dll\" }\n"));
    }

    // A host left running by a failed check goes with its process group.
    void TearDown() override {
        if (host_ > 0) WaitForExit(host_, 1ms);
    }

    std::vector<std::string> Boxes() const { return ReadFileLines(scratch_.Path("msgbox.log")); }

    // The box: the game's window that is not the view with its menu bar.
    std::optional<WindowGeometry> Box() const {
        for (const WindowGeometry& window : server_.Windows("XServerBox"))
            if (window.width != kViewWidth || window.height != kViewHeight + platform::ui::kMenuBarHeight) return window;
        return std::nullopt;
    }

    XServer server_;
    pid_t host_ = -1;
    TemporaryFolder scratch_{"x-box"};
    fs::path game_ = scratch_.Path("game");
    ChildEnvironment environment_;
};

TEST_F(XServerMessageBox, AJapaneseBoxAppearsWaitsAndIsAnsweredByEnterAndByAClick) {
    AssembleFile(R"(
.main main
.global string first = "こんにちは、世界！\n日本語の箱です。"
.global string second = "二つ目の箱"
.function int main
  SH_GLOBALREF 0
  CALLSYS system.MsgBox
  POP
  SH_GLOBALREF 1
  CALLSYS system.MsgBox
  POP
  PUSH 0
  CALLSYS system.Exit
  PUSH 0
  RETURN
.end
)",
                 game_ / "code.qvb");
    const pid_t host = host_ = Launch({.arguments = {BuiltFilePath("Orbisk"), "-D=" + BuiltFilesFolder(), game_.string()},
                               .environment = environment_.Entries(),
                               .ownProcessGroup = true});

    ASSERT_TRUE(WaitFor([&] { return Box().has_value(); })) << "no box window";
    // The box is drawn: a light face with dark text on it, where the game's view is black.
    // A busy machine draws its first frames late, so the screen is read until they are there.
    WindowGeometry box{};
    int light = 0, dark = 0, area = 0;
    WaitFor([&] {
        const std::optional<WindowGeometry> found = Box();
        const ScreenImage screen = server_.Screenshot();
        if (!found || screen.width <= 0) return false;
        box = *found;
        area = box.width * box.height;
        light = dark = 0;
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x) {
                const uint8_t* pixel = screen.At(x, y);
                if (pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200) ++light;
                if (pixel[0] < 80 && pixel[1] < 80 && pixel[2] < 80) ++dark;
            }
        return light > area / 2 && dark > 100;
    });
    EXPECT_GT(light, area / 2);
    EXPECT_GT(dark, 100) << "no text in the box";

    // It waits: still the first box a moment later.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Boxes().size(), 1u);

    // A busy machine may map the box late: a key that reached no box is pressed again.
    bool answered = false;
    for (int attempt = 0; attempt < 5 && !answered; ++attempt) {
        server_.Key("Return");
        for (int i = 0; i < 60 && !answered; ++i, std::this_thread::sleep_for(50ms))
            answered = Boxes().size() == 2;
    }
    ASSERT_TRUE(answered) << "Enter did not answer the box";
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<WindowGeometry> next = Box();
        return next && next->id != box.id;
    }));
    std::this_thread::sleep_for(300ms);
    const WindowGeometry secondBox = *Box();
    const int buttonX = secondBox.x + secondBox.width / 2;
    const int buttonY = secondBox.y + secondBox.height -
                        static_cast<int>(platform::ui::kBoxMargin + platform::ui::kBoxButtonHeight / 2);
    // Clicked again while the host runs: a click before the box took the pointer is lost.
    int status = 0;
    bool ended = false;
    for (int attempt = 0; attempt < 10 && !ended; ++attempt) {
        server_.Click(buttonX, buttonY);
        for (int i = 0; i < 40 && !ended; ++i, std::this_thread::sleep_for(50ms))
            ended = waitpid(host, &status, WNOHANG) == host;
    }
    ASSERT_TRUE(ended) << "the click did not answer the box";
    host_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_THAT(Boxes(), testing::ElementsAre("XServerBox\tこんにちは、世界！\\n日本語の箱です。", "XServerBox\t二つ目の箱"));
}

} // namespace
