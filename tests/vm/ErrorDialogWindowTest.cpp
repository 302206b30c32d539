// The error dialog in its own window and headless: the continue button of a fatal error,
// the skip box, the copy, the edit control's line breaks, and the box when no window can
// be made.
#include "ErrorDialog.h"

#include "Clipboard.h"
#include "ScriptedUser.h"

#include "MessageBoxLog.h"
#include "ScopedEnvironment.h"

#include "Encoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;

constexpr int32_t kList = 1001, kEdit = 1003, kContinue = 1004, kSkip = 1006;

CErrorDlg Error(bool continueEnabled) {
    CErrorDlg error;
    error.SetMessage(platform::Utf8ToCp932("一行目\n二行目"));
    error.callStack = {"inner", "main"};
    error.continueEnabled = continueEnabled;
    return error;
}

const platform::ui::Control* Find(const std::vector<platform::ui::Control>& controls, int32_t id) {
    for (const platform::ui::Control& control : controls)
        if (control.id == id) return &control;
    return nullptr;
}

TEST(ErrorDialogHeadless, AnswersAndTheSkipBox) {
    struct Case {
        bool continueEnabled;
        const char* answer;
        int result;
        bool skip;
    };
    const Case cases[] = {
        {false, nullptr, CErrorDlg::Stop, false},   // fatal: the default is stop
        {false, "ok", CErrorDlg::Stop, false},      // continue is grey
        {false, "1006,1004", CErrorDlg::Stop, false},
        {true, nullptr, CErrorDlg::Stop, false},
        {true, "ok", CErrorDlg::Continue, false},
        {true, "1006,1004", CErrorDlg::Continue, true},
        {true, "1006,1002", CErrorDlg::Stop, false}, // ticked, but stopped
        {true, "cancel", CErrorDlg::Stop, false},
    };
    ScopedEnvironment headless("ORBISK_HEADLESS", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer ? c.answer : "(unset)") + (c.continueEnabled ? "" : " fatal"));
        ScopedEnvironment answer("ORBISK_MSGBOX_ANSWER",
                                 c.answer ? std::optional<std::string>(c.answer) : std::nullopt);
        MessageBoxLog log;
        CErrorDlg error = Error(c.continueEnabled);
        WindowErrorDialogView().Run(error, nullptr);
        EXPECT_EQ(error.result, c.result);
        EXPECT_EQ(error.skipTicked, c.skip);
        EXPECT_THAT(log.Lines(), ElementsAre("Quellorｴﾗｰ\t一行目\\n二行目\\n\\n関数呼び出しスタック:\\ninner\\nmain\\n"));
    }
}

TEST(ErrorDialogHeadless, CopyPutsTheMessageAndTheCallStackOnTheClipboardAndStaysOpen) {
    ScopedEnvironment headless("ORBISK_HEADLESS", "1");
    ScopedEnvironment answer("ORBISK_MSGBOX_ANSWER", "1005,1004");
    CErrorDlg error = Error(true);
    WindowErrorDialogView().Run(error, nullptr);
    EXPECT_EQ(error.result, CErrorDlg::Continue);
    EXPECT_EQ(platform::ui::ClipboardText(), "一行目\n二行目\n\n関数呼び出しスタック:\ninner\nmain\n");
    error.callStack.clear();
    answer.Set("ORBISK_MSGBOX_ANSWER", "1005");
    WindowErrorDialogView().Run(error, nullptr);
    EXPECT_EQ(platform::ui::ClipboardText(), "一行目\n二行目\n\n関数呼び出しスタック:\n");
}

TEST(ErrorDialogText, TheEditControlGetsCarriageReturnsButTwoByteCharactersStayWhole) {
    // 0x8A 0x0A is no line feed: the 0x0A is the trail byte of a two-byte character.
    EXPECT_EQ(ErrorDialogEditText("a\nb\n"), "a\r\nb\r\n");
    EXPECT_EQ(ErrorDialogEditText("\x8A\x0A\n"), "\x8A\x0A\r\n");
    EXPECT_EQ(ErrorDialogEditText("\x81"), "\x81"); // a lead byte at the end stands alone
}

TEST(ErrorDialogWindow, FatalErrorsGreyContinueAndEnterOrEscStop) {
    for (SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE}) {
        ScriptedUser user;
        user.Click(kContinue); // grey: nothing
        user.Press(key);
        CErrorDlg error = Error(false);
        WindowErrorDialogView().Run(error, nullptr);
        EXPECT_EQ(error.result, CErrorDlg::Stop);
        const std::vector<platform::ui::Control> controls = user.LastControls();
        ASSERT_NE(Find(controls, kContinue), nullptr);
        EXPECT_FALSE(Find(controls, kContinue)->enabled);
        EXPECT_EQ(Find(controls, kEdit)->text, "一行目\r\n二行目");
        EXPECT_THAT(Find(controls, kList)->lines, ElementsAre("inner", "main"));
    }
}

TEST(ErrorDialogWindow, TickAndContinueSkipsFromNowOn) {
    ScriptedUser user;
    user.Click(kSkip);
    user.Click(kContinue);
    CErrorDlg error = Error(true);
    WindowErrorDialogView().Run(error, nullptr);
    EXPECT_EQ(error.result, CErrorDlg::Continue);
    EXPECT_TRUE(error.skipTicked);
    EXPECT_TRUE(Find(user.LastControls(), kSkip)->checked);
}

TEST(ErrorDialogWindow, ADialogThatCannotBeMadeAsksInABoxInsteadOfContinuing) {
    MessageBoxLog log;
    ScopedEnvironment environment("ORBISK_HEADLESS", std::nullopt);
    environment.Set("SDL_VIDEODRIVER", "no-such-driver");
    environment.Set("ORBISK_MSGBOX_ANSWER", std::nullopt);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    testing::internal::CaptureStderr();
    CErrorDlg error = Error(true);
    WindowErrorDialogView().Run(error, nullptr);
    const std::string stderrText = testing::internal::GetCapturedStderr();
    // The box's default is stop; the box could not be shown either, so its text went to stderr.
    EXPECT_EQ(error.result, CErrorDlg::Stop);
    EXPECT_THAT(stderrText, testing::HasSubstr("Quellorｴﾗｰ: 一行目\n二行目"));
    EXPECT_EQ(log.Lines().size(), 2u); // the dialog's line, then the box's
}

} // namespace
