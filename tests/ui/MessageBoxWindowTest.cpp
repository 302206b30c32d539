// The message box of our own in a window: Enter, Esc and clicks answer as the box's
// buttons say; a box that cannot be shown writes its text to stderr.
#include "ScriptedUser.h"

#include "MessageBoxLog.h"
#include "ScopedEnvironment.h"

#include "MessageBox.h"

#include <gtest/gtest.h>

namespace {

using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;

// Shows message boxes in a window while a scripted user presses keys or clicks buttons, and checks
// the answer, the log line and the layout. The script is queued before ShowMessageBox, which
// returns once the box is answered. The last test takes the window away, so the text must go to
// stderr and the answer must come from the environment.
constexpr int32_t kOk = 1, kCancel = 2, kYes = 6, kNo = 7;
constexpr SDL_Scancode kEnter = SDL_SCANCODE_RETURN, kEsc = SDL_SCANCODE_ESCAPE;

// One scripted input: a non-zero `click` is a button id and wins, 0 means press `key`.
struct Step {
    SDL_Scancode key = SDL_SCANCODE_UNKNOWN; // or
    int32_t click = 0;
};

TEST(MessageBoxWindow, KeysAndClicksAnswerByTheBoxsButtons) {
    struct Case {
        const char* name;
        MessageBoxButtons buttons;
        int defaultButton;
        std::vector<Step> steps;
        MessageBoxAnswer expected;
    };
    // The default button counts from 0, so 1 in an OkCancel box is Cancel. Esc has no answer in a
    // YesNo box, so that row needs a second step to end it. The last row makes Cancel the default,
    // so Yes can come from the click alone.
    const Case cases[] = {
        {"ok: enter", MessageBoxButtons::Ok, 0, {{kEnter}}, MessageBoxAnswer::Ok},
        {"ok: esc", MessageBoxButtons::Ok, 0, {{kEsc}}, MessageBoxAnswer::Ok},
        {"ok: click", MessageBoxButtons::Ok, 0, {{.click = kOk}}, MessageBoxAnswer::Ok},
        {"okcancel: enter", MessageBoxButtons::OkCancel, 0, {{kEnter}}, MessageBoxAnswer::Ok},
        {"okcancel: enter on the default cancel", MessageBoxButtons::OkCancel, 1, {{kEnter}},
         MessageBoxAnswer::Cancel},
        {"okcancel: esc", MessageBoxButtons::OkCancel, 0, {{kEsc}}, MessageBoxAnswer::Cancel},
        {"okcancel: click cancel", MessageBoxButtons::OkCancel, 0, {{.click = kCancel}}, MessageBoxAnswer::Cancel},
        {"yesno: enter", MessageBoxButtons::YesNo, 0, {{kEnter}}, MessageBoxAnswer::Yes},
        {"yesno: esc does nothing, then no", MessageBoxButtons::YesNo, 0, {{kEsc}, {.click = kNo}},
         MessageBoxAnswer::No},
        {"yesnocancel: esc", MessageBoxButtons::YesNoCancel, 0, {{kEsc}}, MessageBoxAnswer::Cancel},
        {"yesnocancel: click yes", MessageBoxButtons::YesNoCancel, 2, {{.click = kYes}}, MessageBoxAnswer::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, since the log is compared as a whole and must hold one line.
        MessageBoxLog log;
        ScriptedUser user;
        for (const Step& step : c.steps) {
            if (step.click)
                user.Click(step.click);
            else
                user.Press(step.key);
        }
        const MessageBoxAnswer answer = platform::ShowMessageBox(
            {nullptr, "\x8E\x8E\x8C\xB1", "\x96\x7B\x95\xB6\nline 2", c.buttons, c.defaultButton}); // 試験, 本文
        EXPECT_EQ(answer, c.expected);
        // The strings go in as Shift_JIS and are logged as UTF-8. The line break is logged as a
        // backslash and an n, which keeps each box on one line.
        EXPECT_EQ(log.Text(), "\xE8\xA9\xA6\xE9\xA8\x93\t\xE6\x9C\xAC\xE6\x96\x87\\nline 2\n");
    }
}

TEST(MessageBoxWindow, TheBoxFitsItsTextAndButtons) {
    ScriptedUser user;
    user.Press(kEnter);
    // Without spaces there is no word boundary, so the line has to be broken inside the word.
    const std::string longLine(200, 'x');
    platform::ShowMessageBox({nullptr, "c", longLine, MessageBoxButtons::YesNoCancel});
    const std::vector<platform::ui::Control> controls = user.LastControls();
    // The text comes first, then the three buttons; the indexing below relies on this count.
    ASSERT_EQ(controls.size(), 4u);
    float right = 0;
    for (const platform::ui::Control& control : controls)
        right = std::max(right, control.rect.x + control.rect.width);
    // Three buttons in one row under the text, left to right, none overlapping the text.
    EXPECT_LT(controls[1].rect.x + controls[1].rect.width, controls[2].rect.x);
    EXPECT_LT(controls[2].rect.x + controls[2].rect.width, controls[3].rect.x);
    EXPECT_GT(controls[1].rect.y, controls[0].rect.y + controls[0].rect.height);
    EXPECT_GT(controls[0].rect.height, 20.0f); // the long line was wrapped
}

TEST(MessageBoxWindow, ABoxThatCannotBeShownWritesItsTextToStderrFirst) {
    MessageBoxLog log;
    // Without the headless setting the box really tries to open a window.
    ScopedEnvironment environment("ORBISK_HEADLESS", std::nullopt);
    environment.Set("SDL_VIDEODRIVER", "no-such-driver");
    environment.Set("ORBISK_MSGBOX_ANSWER", "cancel");
    // A video driver already running from an earlier test would stay in use; after quitting, the
    // next start has to look up the bad name and fails.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    testing::internal::CaptureStderr();
    const MessageBoxAnswer answer =
        platform::ShowMessageBox({nullptr, "Caption", "Text\nmore", MessageBoxButtons::OkCancel});
    // stderr keeps the real line break, unlike the log line below.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption: Text\nmore\n");
    EXPECT_EQ(answer, MessageBoxAnswer::Cancel);
    EXPECT_EQ(log.Text(), "Caption\tText\\nmore\n");
}

} // namespace
