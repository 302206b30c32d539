// The system calls of this machine: peek lock, clock, sleep, boxes, names, exit, reset,
// peek, the configuration check and the continuable error with its skip record.
#include "VmTestSupport.h"

#include "MessageBoxLog.h"

#include "Encoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Runs small assembled programs through the fixture's machine and checks what each system call
// leaves on the operand stack, in the fake host's counters, in the recorded errors or in the
// message box log. Every test builds its own VmFixture, so no machine state passes between tests.
// Strings travel as page numbers on the stack; the helper here turns such a number into its text
// while the machine still holds the page, and a number without a page gives "(no page)" instead of
// a null dereference. The VmSkipRecord tests script the error dialog's answers and check how often
// it was shown.
std::string TextOf(VmFixture& fixture, int32_t page) {
    const CMemoryFrame* frame = fixture.vm->Pages().GetPage(page);
    return frame ? frame->GetText() : "(no page)";
}

TEST(VmSystemCalls, PeekLockCountsAndNeverFallsBelowZero) {
    VmFixture fixture;
    const char* code = R"(
  CALLSYS system.LockPeek
  CALLSYS system.LockPeek
  CALLSYS system.UnlockPeek
  CALLSYS system.UnlockPeek
  CALLSYS system.UnlockPeek
)";
    EXPECT_TRUE(fixture.LoadAndRun(MainProgram(code)));
    // Each call pushes the count after its change: up to 1 and 2, down to 1 and 0, and the third
    // unlock finds 0 and stays there.
    EXPECT_THAT(fixture.Stack(), ElementsAre(1, 2, 1, 0, 0));
}

TEST(VmSystemCalls, TimeComesFromTheHostClockAndNegativeSleepReturnsAtOnce) {
    VmFixture fixture;
    EXPECT_TRUE(
        fixture.LoadAndRun(MainProgram("PUSH -5\nCALLSYS system.Sleep\nPUSH 0\nCALLSYS system.Sleep\nCALLSYS "
                                       "system.GetTime\nCALLSYS system.IsDebugMode")));
    // Sleep takes its argument and pushes nothing, so two values remain: 1234 from FakeTimer's
    // clock and 0 for no debug mode.
    EXPECT_THAT(fixture.Stack(), ElementsAre(1234, 0));
}

TEST(VmSystemCalls, FunctionNamesOnTheCallStack) {
    VmFixture fixture;
    const char* worker = R"(
.function void worker
  PUSH 0
  CALLSYS system.GetFuncStackName
  PUSH 1
  CALLSYS system.GetFuncStackName
  PUSH 2
  CALLSYS system.GetFuncStackName
  PUSH -1
  CALLSYS system.GetFuncStackName
  RETURN
.end
)";
    ASSERT_TRUE(fixture.LoadAndRun(MainProgram("CALLFUNC worker", worker)));
    std::vector<std::string> names;
    for (int32_t page : fixture.Stack())
        names.push_back(TextOf(fixture, page));
    // Index 0 is the running function and 1 its caller. Both 2, past the end of this two-deep call
    // stack, and -1 still push a string page, an empty one, so the program gets a string in every
    // case.
    EXPECT_THAT(names, ElementsAre("worker", "main", "", ""));
}

TEST(VmSystemCalls, SaveFolderIsCreatedAndFoundAsAPath) {
    VmFixture fixture;
    ASSERT_TRUE(
        fixture.LoadAndRun(MainProgram("CALLSYS system.GetSaveFolderName\nCALLSYS system.ExistFile")));
    const std::vector<int32_t> stack = fixture.Stack();
    ASSERT_EQ(stack.size(), 1u); // ExistFile took the string it was given and pushed its answer
    EXPECT_EQ(stack[0], 1);
    // The fake host names the folder "SaveData" and gives the scratch folder as user folder.
    // Nothing in the test creates the directory, so it must come from the run.
    EXPECT_TRUE(std::filesystem::is_directory(fixture.scratch.Path("SaveData")));
}

TEST(VmSystemCalls, ExistFuncLooksTheNameUp) {
    VmFixture fixture;
    // The function is named with a digit because I_STRING can then build the name from a number: 7
    // becomes "7" and is found, 8 becomes "8" and is not.
    const char* named = ".function void \"7\"\n  RETURN\n.end\n";
    ASSERT_TRUE(fixture.LoadAndRun(MainProgram(
        "PUSH 7\nI_STRING\nCALLSYS system.ExistFunc\nPUSH 8\nI_STRING\nCALLSYS system.ExistFunc", named)));
    EXPECT_THAT(fixture.Stack(), ElementsAre(1, 0));
}

TEST(VmSystemCalls, MsgBoxShowsTheTextCaptionedWithTheGameNameAndKeepsTheString) {
    VmFixture fixture;
    MessageBoxLog log(fixture.scratch.Path("msgbox.log"));
    ASSERT_TRUE(fixture.LoadAndRun(MainProgram(
        "PUSH 42\nI_STRING\nCALLSYS system.MsgBox\nPUSH 43\nI_STRING\nCALLSYS system.MsgBoxOkCancel")));
    // A log line is the caption, a tab and the text. MsgBox leaves its string on the stack while
    // MsgBoxOkCancel replaces its string with the answer, hence the two entries checked below.
    EXPECT_THAT(log.Lines(), ElementsAre("TestGame\t42", "TestGame\t43"));
    const std::vector<int32_t> stack = fixture.Stack();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(TextOf(fixture, stack[0]), "42");
    EXPECT_EQ(stack[1], 1); // the box's default answer is OK
}

TEST(VmSystemCalls, MsgBoxWithoutConfigurationHasAnEmptyCaption) {
    VmFixture fixture;
    // With this off, FakeHost::GetInterface answers null for the configuration interface. It has
    // to be set before Init, where the machine is given the host.
    fixture.host.withIni = false;
    MessageBoxLog log(fixture.scratch.Path("msgbox.log"));
    fixture.host.codeName.clear();
    const std::string code = fixture.scratch.Path("code.qvb");
    AssembleFile(MainProgram("PUSH 1\nI_STRING\nCALLSYS system.MsgBox"), code);
    // Without the configuration the code file is the default name in the current folder.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(fixture.scratch.Path());
    EXPECT_TRUE(fixture.vm->Init(&fixture.host));
    // The current folder belongs to the whole process, so it is put back as soon as Init has found
    // the code file.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(fixture.vm->Run());
    EXPECT_THAT(log.Lines(), ElementsAre("\t1"));
}

TEST(VmSystemCalls, CallsThatNeedTheConfigurationRefuseWithoutIt) {
    for (const char* call : {"system.GetSaveFolderName", "system.GetGameName", "system.ExistSaveFile",
                             "system.DeleteSaveFile", "system.ExistFunc", "system.CopySaveFile"}) {
        // A refusal ends the run, so each call name gets a machine of its own.
        VmFixture fixture;
        fixture.host.withIni = false;
        const std::string code = fixture.scratch.Path("code.qvb");
        AssembleFile(MainProgram(std::string("CALLSYS ") + call), code);
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(fixture.scratch.Path());
        ASSERT_TRUE(fixture.vm->Init(&fixture.host));
        std::filesystem::current_path(previous);
        EXPECT_FALSE(fixture.vm->Run());
        // The program pushes no arguments, though ExistFunc for one takes a string; the missing
        // interface is still the one error reported.
        EXPECT_THAT(fixture.errors.Messages(), ElementsAre("IDrumalIni2インターフェイスがNULLです")) << call;
    }
}

TEST(VmSystemCalls, ExitStopsTheMachineAndAsksTheHostToClose) {
    VmFixture fixture;
    // Exit takes the 1 and the run ends there. PUSH 99 is not reached, nor is the second Exit that
    // MainProgram appends, so the stack is empty and the host counts one shutdown.
    EXPECT_TRUE(fixture.LoadAndRun(MainProgram("PUSH 1\nCALLSYS system.Exit\nPUSH 99")));
    EXPECT_EQ(fixture.host.shutdowns, 1);
    EXPECT_EQ(fixture.vm->GetRunState(), RUN_STATE_QUIT);
    EXPECT_EQ(fixture.vm->PeekLockCount(), 0);
    EXPECT_THAT(fixture.Stack(), IsEmpty());
}

TEST(VmSystemCalls, PeekWithAClosingHostEndsTheRun) {
    VmFixture fixture;
    // PumpMessages answers true for pumps 1 and 2 and false for the third, which ends the
    // otherwise endless loop. That is why 3 pumps are counted, and Run still returns true.
    fixture.host.pumpsAllowed = 2;
    const char* code = R"(
loop:
  CALLSYS system.Peek
  SH_LOCALINC 0
  JUMP loop
)";
    EXPECT_TRUE(fixture.LoadAndRun(MainProgram(code)));
    EXPECT_EQ(fixture.host.pumps, 3);
    EXPECT_THAT(fixture.errors.shown, IsEmpty());
    // Nothing of the compression library is held once the run is over.
    EXPECT_EQ(fixture.vm->Compression().compressor, nullptr);
    EXPECT_EQ(fixture.vm->Compression().decompressor, nullptr);
}

TEST(VmSystemCalls, ResetClearsTheLockAndAsksTheHost) {
    VmFixture fixture;
    // POP only drops the count that LockPeek pushed; the lock itself is still 1 when Reset runs.
    EXPECT_TRUE(fixture.LoadAndRun(MainProgram("CALLSYS system.LockPeek\nPOP\nCALLSYS system.Reset")));
    EXPECT_EQ(fixture.host.resets, 1);
    EXPECT_FALSE(fixture.vm->IsRunning());
    EXPECT_EQ(fixture.vm->PeekLockCount(), 0);
}

// system.Error three times at one instruction with one text, then once elsewhere.
const char* const kRepeatedError = R"(
  SH_LOCALASSIGN 0, 0
loop:
  PUSH 5
  I_STRING
  CALLSYS system.Error
  POP
  SH_LOCALINC 0
  SH_IF_LOC_LT_IMM 0, 3, loop
  PUSH 5
  I_STRING
  CALLSYS system.Error
  POP
  PUSH 77
)";

TEST(VmSkipRecord, ContinueWithSkipHidesTheSameTextAtTheSameInstructionOnly) {
    VmFixture fixture;
    // The first answer asks to skip, so rounds two and three of the loop stay silent. The second
    // answer serves the call after the loop, which has the same text at another instruction: four
    // calls, two dialogs.
    fixture.errors.answers = {{CErrorDlg::Continue, true}, {CErrorDlg::Continue, false}};
    EXPECT_TRUE(fixture.LoadAndRun(MainProgram(kRepeatedError)));
    EXPECT_THAT(fixture.errors.Messages(), ElementsAre("5", "5"));
    EXPECT_TRUE(fixture.errors.shown[0].continueEnabled);
    EXPECT_THAT(fixture.Stack(), ElementsAre(77));
}

TEST(VmSkipRecord, ContinueWithoutSkipShowsItEveryTime) {
    VmFixture fixture;
    // One answer for each of the three rounds and one for the call after the loop.
    fixture.errors.answers.assign(4, {CErrorDlg::Continue, false});
    EXPECT_TRUE(fixture.LoadAndRun(MainProgram(kRepeatedError)));
    EXPECT_EQ(fixture.errors.shown.size(), 4u);
}

TEST(VmSkipRecord, AnotherTextAtASkippedInstructionIsShown) {
    VmFixture fixture;
    // The loop counter is the text, so the instruction stays the same while the text changes from
    // "0" to "2", and no skip applies.
    fixture.errors.answers.assign(3, {CErrorDlg::Continue, true});
    const char* code = R"(
  SH_LOCALASSIGN 0, 0
loop:
  SH_LOCALREF 0
  I_STRING
  CALLSYS system.Error
  POP
  SH_LOCALINC 0
  SH_IF_LOC_LT_IMM 0, 3, loop
)";
    EXPECT_TRUE(fixture.LoadAndRun(MainProgram(code)));
    EXPECT_THAT(fixture.errors.Messages(), ElementsAre("0", "1", "2"));
}

TEST(VmSkipRecord, StopHaltsTheMachine) {
    VmFixture fixture;
    // No answers are scripted here: the first dialog ends the run, Run returns false and PUSH 77
    // is not reached.
    EXPECT_FALSE(fixture.LoadAndRun(MainProgram(kRepeatedError)));
    EXPECT_THAT(fixture.errors.Messages(), ElementsAre("5"));
    EXPECT_THAT(fixture.Stack(), testing::Not(testing::Contains(77)));
}

} // namespace
