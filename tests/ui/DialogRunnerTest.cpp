// The dialog runner: headless answers from the environment, and the window path clicked
// and keyed by a scripted user.
#include "DialogRunner.h"
#include "ScriptedUser.h"

#include "MessageBoxLog.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace platform::ui;
using testing::ElementsAre;
using testing::ElementsAreArray;

// Runs one sample dialog through RunDialog in two ways: headless, with the answer taken from
// environment variables, and in a window, with clicks and keys queued by a scripted user. In both,
// the runner turns input into commands for a RecordingHandler, which notes them and ends the
// dialog with a result. Answers and clicks must be set up before RunDialog, since it returns once
// the dialog has ended. The tests then compare the result, the commands in order and the message
// box log.
constexpr int32_t kOkButton = 1004, kStopButton = 1002, kTick = 1006, kCopy = 1005;

// A dialog with the error dialog's shape: stop (default), continue, copy, a check box.
DialogTemplate SampleLayout() {
    DialogTemplate layout;
    layout.caption = "試験";
    layout.width = 300;
    layout.height = 200;
    layout.controls = {
        DialogControl(-1, ControlKind::Static, "本文", 5, 5, 100, 8),
        DialogControl(kStopButton, ControlKind::DefaultButton, "停止", 120, 90, 40, 14),
        DialogControl(kOkButton, ControlKind::Button, "続行", 75, 90, 40, 14),
        DialogControl(kCopy, ControlKind::Button, "コピー", 5, 90, 60, 14),
        DialogControl(kTick, ControlKind::CheckBox, "次回", 5, 70, 80, 10),
    };
    // The log texts differ from the visible caption and body, so a log check shows which of them
    // was written.
    layout.logCaption = "Caption";
    layout.logText = "Text";
    // These name the controls that the answer words press: "ok" and "YES" the first, "cancel" and
    // "no" the second.
    layout.okSide = kOkButton;
    layout.cancelSide = kStopButton;
    return layout;
}

// Records every command; stop, continue and Esc end the dialog.
class RecordingHandler final : public DialogHandler {
  public:
    // Runs before any answer or click is handled, so a disabled continue button is already in
    // force for the first one.
    void OnInitDialog(Dialog& dialog) override {
        if (disableContinue) dialog.Enable(kOkButton, false);
    }
    void OnCommand(Dialog& dialog, int32_t id) override {
        // Recorded before anything else, so the command that ends the dialog is in the list too.
        commands.push_back(id);
        // A snapshot at the moment of the copy command; the handler itself never changes the tick,
        // it just reads the state the runner keeps.
        if (id == kCopy) ticked.push_back(dialog.IsChecked(kTick));
        if (id == kStopButton || id == kIdCancel) dialog.End(0);
        // The result carries the tick: 1 for continue, 11 for continue with the box ticked.
        if (id == kOkButton) dialog.End(dialog.IsChecked(kTick) ? 11 : 1);
    }
    bool disableContinue = false;
    std::vector<int32_t> commands;
    std::vector<bool> ticked;
};

class HeadlessDialog : public testing::Test {
  protected:
    // Declared before the log, whose path is taken from this folder; members are built in order of
    // declaration.
    TemporaryFolder folder{"ui-dialog"};
    ScopedEnvironment headless{"ORBISK_HEADLESS", "1"};
    MessageBoxLog log{folder.Path("boxes.log")};
};

TEST_F(HeadlessDialog, AnswersFollowTheEnvironment) {
    struct Case {
        const char* answer; // ORBISK_MSGBOX_ANSWER, or null
        bool disableContinue;
        int32_t result;
        std::vector<int32_t> commands;
    };
    // The ids in the answers are the control constants written out as text and must change with
    // them. In "1006,1004" the tick comes first, so continue ends with 11. In "4711,1004" the
    // unknown id gives up the rest of the list, so 1004 is never pressed and the default stop
    // gives 0.
    const Case cases[] = {
        {nullptr, false, 0, {kStopButton}},                   // the default button
        {"ok", false, 1, {kOkButton}},                        // the OK side
        {"YES", false, 1, {kOkButton}},
        {"cancel", false, 0, {kStopButton}},                  // the cancel side
        {"no", false, 0, {kStopButton}},
        {"ok", true, 0, {kStopButton}},                       // a disabled OK side: the default
        {"1006,1004", false, 11, {kTick, kOkButton}},         // ids clicked in order, the box ticked
        {"1005,1006,1005,1004", false, 11, {kCopy, kTick, kCopy, kOkButton}},
        {"4711,1004", false, 0, {kStopButton}},               // a missing control: the default
        {"1006", false, 0, {kTick, kStopButton}},             // left open: the default ends it
        {"maybe", false, 0, {kStopButton}},                   // an unknown word: the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "(unset)");
        ScopedEnvironment answer("ORBISK_MSGBOX_ANSWER",
                                 c.answer ? std::optional<std::string>(c.answer) : std::nullopt);
        // Dialog and handler are new for each row, as ticks and recorded commands would otherwise
        // carry over.
        Dialog dialog(SampleLayout());
        RecordingHandler handler;
        handler.disableContinue = c.disableContinue;
        EXPECT_EQ(RunDialog(dialog, handler, nullptr), c.result);
        EXPECT_EQ(handler.commands, c.commands);
    }
}

TEST_F(HeadlessDialog, CheckBoxStateIsSeenByLaterCommands) {
    ScopedEnvironment answer("ORBISK_MSGBOX_ANSWER", "1005,1006,1005,1002");
    Dialog dialog(SampleLayout());
    RecordingHandler handler;
    RunDialog(dialog, handler, nullptr);
    // The first copy comes before the tick and sees false, the second comes after it and sees
    // true.
    EXPECT_THAT(handler.ticked, ElementsAre(false, true));
}

TEST_F(HeadlessDialog, LogsItsLineBeforeAnswering) {
    Dialog dialog(SampleLayout());
    RecordingHandler handler;
    RunDialog(dialog, handler, nullptr);
    // Comparing the whole log also catches a line written twice.
    EXPECT_EQ(log.Text(), "Caption\tText\n");
}

class DialogWindow : public testing::Test {
  protected:
    TemporaryFolder folder{"ui-window"};
    MessageBoxLog log{folder.Path("boxes.log")};
    ScriptedUser user;
};

TEST_F(DialogWindow, ClicksReachTheirControls) {
    // Queued now and played back while RunDialog runs.
    user.Click(kCopy);
    user.Click(kTick);
    user.Click(kCopy);
    user.Click(kOkButton);
    Dialog dialog(SampleLayout());
    RecordingHandler handler;
    EXPECT_EQ(RunDialog(dialog, handler, nullptr), 11);
    EXPECT_THAT(handler.commands, ElementsAre(kCopy, kTick, kCopy, kOkButton));
    EXPECT_THAT(handler.ticked, ElementsAre(false, true));
    EXPECT_EQ(log.Text(), "Caption\tText\n");
}

TEST_F(DialogWindow, EnterPressesTheDefaultAndEscCancels) {
    for (SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_ESCAPE}) {
        ScriptedUser keys;
        keys.Press(key);
        Dialog dialog(SampleLayout());
        RecordingHandler handler;
        EXPECT_EQ(RunDialog(dialog, handler, nullptr), 0);
        // All three keys end with 0, so the command is what tells them apart: Esc sends kIdCancel,
        // both Enter keys press the default button.
        EXPECT_THAT(handler.commands, ElementsAre(key == SDL_SCANCODE_ESCAPE ? kIdCancel : kStopButton));
    }
}

TEST_F(DialogWindow, DisabledButtonsAndClicksBesideControlsDoNothing) {
    user.Click(kOkButton);  // disabled
    // The controls reach no further than x = 160 and y = 104 in the 300 x 200 layout.
    user.ClickAt(290, 190); // on no control
    // Needed to end the dialog, since the two clicks before it must have no effect.
    user.Click(kStopButton);
    Dialog dialog(SampleLayout());
    RecordingHandler handler;
    handler.disableContinue = true;
    EXPECT_EQ(RunDialog(dialog, handler, nullptr), 0);
    EXPECT_THAT(handler.commands, ElementsAre(kStopButton));
}

TEST_F(DialogWindow, TheCloseBoxEndsWithZeroUnlessTheDialogHasNone) {
    struct Case {
        bool closeBox;
        std::vector<int32_t> commands;
    };
    // Both rows end with 0, so the commands show the difference. With a close box the dialog ends
    // without any command and the queued stop click is not used; without one the close request is
    // ignored and the click ends it.
    for (const Case& c : {Case{true, {}}, Case{false, {kStopButton}}}) {
        ScriptedUser closer;
        closer.CloseWindow();
        closer.Click(kStopButton);
        Dialog dialog(SampleLayout());
        dialog.Layout().closeBox = c.closeBox;
        RecordingHandler handler;
        EXPECT_EQ(RunDialog(dialog, handler, nullptr), 0);
        EXPECT_EQ(handler.commands, c.commands);
    }
}

} // namespace
