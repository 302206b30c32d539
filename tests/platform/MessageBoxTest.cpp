// The message-box log and the answers of headless boxes.
#include "MessageBox.h"

#include "MessageBoxLog.h"
#include "PlatformTestFolder.h"
#include "ScopedEnvironment.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;

// Checks message boxes in a headless run, where the answer comes from ORBISK_MSGBOX_ANSWER or else
// from the default button. ShowMessageBox writes a log line and returns an answer, while LogDialog
// writes the line alone. The fixture sets the environment for each test, and a test overrides a
// variable for a scope with a further ScopedEnvironment. The log is a file in the fixture's
// folder, which the tests read back.
class PlatformMessageBox : public testing::Test {
  protected:
    std::string Log() const { return log.Text(); }

    PlatformTestFolder folder;
    ScopedEnvironment headless{"ORBISK_HEADLESS", "1"};
    // Needs folder for its path, so folder must stay declared above it.
    MessageBoxLog log{folder.Path("boxes.log")};
    // Clears an answer set outside the test run, so the default button decides unless a test sets
    // its own.
    ScopedEnvironment answer{"ORBISK_MSGBOX_ANSWER", std::nullopt};
};

TEST_F(PlatformMessageBox, LogsOneLinePerBox) {
    platform::MessageBoxRequest request;
    request.caption = "\x83\x47\x83\x89\x81\x5B"; // エラー
    request.text = "\x95\x5C"
                   "1\r\n2\n3\r4\t5"; // 表1 CR LF 2 LF 3 CR 4 TAB 5
    platform::ShowMessageBox(request);
    platform::LogDialog("Caption", "plain");
    // Control characters inside the text become backslash escapes, which keeps a box on one line
    // and the first raw tab as the divider after the caption. CR LF is written as one \n, a lone
    // CR as \r.
    EXPECT_EQ(Log(), "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC\t\xE8\xA1\xA8"
                     "1\\n2\\n3\\r4\\t5\n"
                     "Caption\tplain\n");
}

TEST_F(PlatformMessageBox, NoLogWithoutTheVariable) {
    ScopedEnvironment noLog{"ORBISK_MSGBOX_LOG", std::nullopt};
    platform::LogDialog("Caption", "text");
    // The file must not be there at all; an empty one would fail too.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("boxes.log")));
}

TEST_F(PlatformMessageBox, LogsToStderrForDash) {
    ScopedEnvironment toStderr{"ORBISK_MSGBOX_LOG", "-"};
    testing::internal::CaptureStderr();
    platform::LogDialog("Caption", "a\nb");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption\ta\\nb\n");
}

TEST_F(PlatformMessageBox, HeadlessAnswers) {
    struct Case {
        MessageBoxButtons buttons;
        // Counted from 0 in button order: 1 with YesNo is No, 2 with YesNoCancel is Cancel.
        int defaultButton;
        const char* answer; // ORBISK_MSGBOX_ANSWER, or null
        MessageBoxAnswer expected;
    };
    const Case cases[] = {
        {MessageBoxButtons::Ok, 0, nullptr, MessageBoxAnswer::Ok},
        {MessageBoxButtons::OkCancel, 1, nullptr, MessageBoxAnswer::Cancel},
        {MessageBoxButtons::YesNo, 0, nullptr, MessageBoxAnswer::Yes},
        {MessageBoxButtons::YesNoCancel, 2, nullptr, MessageBoxAnswer::Cancel},
        {MessageBoxButtons::YesNo, 7, nullptr, MessageBoxAnswer::Yes}, // no such button: the first
        {MessageBoxButtons::YesNo, 0, "no", MessageBoxAnswer::No},
        {MessageBoxButtons::YesNoCancel, 0, "cancel", MessageBoxAnswer::Cancel},
        {MessageBoxButtons::OkCancel, 0, "CANCEL", MessageBoxAnswer::Cancel},
        {MessageBoxButtons::OkCancel, 1, "ok", MessageBoxAnswer::Ok},
        {MessageBoxButtons::Ok, 0, "cancel", MessageBoxAnswer::Ok},          // not offered: the default
        {MessageBoxButtons::YesNo, 1, "ok", MessageBoxAnswer::No},           // not offered: the default
        {MessageBoxButtons::OkCancel, 1, "maybe", MessageBoxAnswer::Cancel}, // not an answer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.buttons) << " " << c.defaultButton << " "
                                        << (c.answer ? c.answer : "(none)"));
        // Lives for one pass of the loop, so a case's answer is undone before the next case sets
        // its own.
        ScopedEnvironment answerVariable{"ORBISK_MSGBOX_ANSWER",
                                         c.answer ? std::optional<std::string>(c.answer) : std::nullopt};
        platform::MessageBoxRequest request;
        request.caption = "Caption";
        request.text = "Question";
        request.buttons = c.buttons;
        request.defaultButton = c.defaultButton;
        EXPECT_EQ(platform::ShowMessageBox(request), c.expected);
    }
    // Every box was logged before it was answered.
    EXPECT_EQ(Log(), [&] {
        std::string lines;
        // One identical line per case, so a box logged twice or not at all changes the text.
        for (size_t i = 0; i < std::size(cases); ++i)
            lines += "Caption\tQuestion\n";
        return lines;
    }());
}

TEST_F(PlatformMessageBox, HeadlessFlag) {
    EXPECT_TRUE(platform::IsHeadless());
    // The value counts, not the mere presence of the variable: 0 turns headless mode off.
    ScopedEnvironment other{"ORBISK_HEADLESS", "0"};
    EXPECT_FALSE(platform::IsHeadless());
}

} // namespace
