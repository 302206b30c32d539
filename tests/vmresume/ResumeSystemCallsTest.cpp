// The resume system calls around the snapshot: comments, the result protocol's errors, saves
// and loads refused inside nested calls, a page held twice, the free numbers after a load,
// and a write that fails.
#include "VmTestSupport.h"

#include "FileContents.h"
#include "FileSizeLimit.h"
#include "MessageBoxLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Small assembler programs make the resume calls, and the tests then look at what is left: the
// operand stack, the error messages, the message box log, the page table and the save folder. Call
// writes the code for one system call, and its result on the operand stack tells success (1) from
// refusal (0). ArrayTexts follows a global slot to its array page and from there to the string
// page of each element. Each program runs in a new machine, so no state passes between cases,
// except where two machines share a save folder on purpose.
std::vector<std::string> ArrayTexts(VmFixture& fixture, int32_t global) {
    CMemoryFrameManager& pages = fixture.vm->Pages();
    int32_t array = -1;
    pages.GetSlot(pages.GetGlobalPageNumber(), global, array);
    std::vector<std::string> texts;
    const CMemoryFrame* page = pages.GetPage(array);
    // A missing array page and a count of 0 both give an empty list.
    for (int32_t index = 0; page && index < page->GetArrayCount(); ++index)
        texts.push_back(Utf8(pages.GetPage(page->Slots()[index])->GetText()));
    return texts;
}

// The key is pushed first, then the file name, then whatever the code in last pushes. That code
// must end with a line break, since CALLSYS follows it directly; it is empty for a load, which
// takes only the key and the file.
std::string Call(const char* call, const char* file, const char* last, const char* key = "key") {
    return std::string("S_PUSH \"") + key + "\"\nS_PUSH \"" + file + "\"\n" + last + "CALLSYS " + call + "\n";
}

// The programs and ArrayTexts use these by number, 0 to 3 in this order, so a new global belongs
// at the end.
const char* const kCommentGlobals = R"(
.global array_string notes dims=1
.global array_string read dims=1
.global array_string again dims=1
.global array_int numbers dims=1
)";

TEST(ResumeSystemCalls, CommentsRoundTripAndASaveKeepsThem) {
    VmFixture fixture;
    const std::string code =
        "PUSHGLOBALPAGE\nPUSH 0\nS_PUSH \"first\"\nA_PUSHBACK\nPUSHGLOBALPAGE\nPUSH 0\nS_PUSH \"二つ目\"\nA_PUSHBACK\n" +
        // a file that does not exist yet becomes the header and the comments
        Call("system.ResumeWriteComment", "c.sav", "SH_GLOBALREF 0\n") +
        Call("system.ResumeReadComment", "c.sav", "SH_GLOBALREF 1\n") +
        Call("system.ResumeSave", "c.sav", "PUSHLOCALPAGE\nPUSH 0\n") +
        Call("system.ResumeReadComment", "c.sav", "SH_GLOBALREF 2\n") +
        // another key reads nothing, and the array is emptied
        Call("system.ResumeReadComment", "c.sav", "SH_GLOBALREF 1\n", "other") + "SH_LOCALREF 0\n";
    ASSERT_TRUE(fixture.LoadAndRun(MainProgram(code, kCommentGlobals)));
    EXPECT_THAT(fixture.errors.Messages(), IsEmpty());
    // From the bottom: comments written 1, read 1, saved 1, read again 1, read with the other key
    // 0, and last the local in which the save stored its own 1.
    EXPECT_THAT(fixture.Stack(), ElementsAre(1, 1, 1, 1, 0, 1));
    // The first read had filled this array, so finding it empty shows that the refused read
    // cleared it.
    EXPECT_THAT(ArrayTexts(fixture, 1), IsEmpty());
    EXPECT_THAT(ArrayTexts(fixture, 2), ElementsAre("first", "二つ目"));
}

TEST(ResumeSystemCalls, FailuresOfTheCallsRaiseTheirErrors) {
    struct SCase {
        std::string code;
        const char* error;
    };
    // 999 stands for a page that does not exist. In the last case the message gives the page 8
    // slots, 0 to 7, so index 8 is the first one outside; the 1 in that message is the save's
    // result, which could not be stored.
    const SCase cases[] = {
        // a file of comments only holds no program
        {Call("system.ResumeWriteComment", "h.sav", "SH_GLOBALREF 0\n") + "POP\n" +
             Call("system.ResumeLoad", "h.sav", ""),
         "セーブファイル【 h.sav 】のロードに失敗しました\nプログラムを停止します"},
        {Call("system.ResumeLoad", "missing.sav", ""),
         "セーブファイル【 missing.sav 】のロードに失敗しました\nプログラムを停止します"},
        {Call("system.ResumeWriteComment", "c.sav", "PUSH 999\n"), "system.ResumeWriteCommentに失敗しました"},
        {Call("system.ResumeReadComment", "c.sav", "PUSH 999\n"), "system.ResumeReadCommentに失敗しました"},
        // an int array has no string pages to receive the comments
        {Call("system.ResumeReadComment", "c.sav", "SH_GLOBALREF 3\n"), "system.ResumeReadCommentに失敗しました"},
        {Call("system.ResumeSave", "s.sav", "PUSH 999\nPUSH 0\n"),
         "【 system.ResumeSave 】命令\nページが存在しません (Page : 999, Index : 0)"},
        {Call("system.ResumeSave", "s.sav", "PUSHLOCALPAGE\nPUSH 8\n"),
         "【 system.ResumeSave 】命令\n変数設定エラー\nData(Page : 5, Index : 8) = 1\nPageの最大インデックス = 8"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.code);
        VmFixture fixture;
        // The error must end the run, and the exact list below also fails if a second message
        // follows it.
        EXPECT_FALSE(fixture.LoadAndRun(MainProgram(c.code, kCommentGlobals)));
        EXPECT_THAT(fixture.errors.Messages(), ElementsAre(c.error));
    }
}

TEST(ResumeSystemCalls, WithoutTheConfigurationSaveAndLoadRefuse) {
    for (const char* call : {"system.ResumeSave", "system.ResumeLoad"}) {
        VmFixture fixture;
        fixture.host.withIni = false;
        // The program pushes no operands, yet the one error is about the configuration, so that
        // check comes before the operands matter.
        AssembleFile(MainProgram(std::string("CALLSYS ") + call), fixture.scratch.Path("code.qvb"));
        // Without the configuration the code file is the default name in the current folder.
        const fs::path previous = fs::current_path();
        fs::current_path(fixture.scratch.Path());
        ASSERT_TRUE(fixture.vm->Init(&fixture.host));
        fs::current_path(previous);
        EXPECT_FALSE(fixture.vm->Run());
        EXPECT_THAT(fixture.errors.Messages(), ElementsAre("IDrumalIni2インターフェイスがNULLです")) << call;
    }
}

// The comment calls make no configuration check: the save folder is then the user folder alone.
TEST(ResumeSystemCalls, WithoutTheConfigurationCommentsLiveInTheUserFolder) {
    VmFixture fixture;
    fixture.host.withIni = false;
    const std::string code = "PUSHGLOBALPAGE\nPUSH 0\nS_PUSH \"first\"\nA_PUSHBACK\n" +
                             Call("system.ResumeWriteComment", "c.sav", "SH_GLOBALREF 0\n") +
                             Call("system.ResumeReadComment", "c.sav", "SH_GLOBALREF 1\n");
    AssembleFile(MainProgram(code, kCommentGlobals), fixture.scratch.Path("code.qvb"));
    const fs::path previous = fs::current_path();
    // Only Init needs this folder, to find code.qvb; the old one is set again before the program
    // runs.
    fs::current_path(fixture.scratch.Path());
    ASSERT_TRUE(fixture.vm->Init(&fixture.host));
    fs::current_path(previous);
    fixture.vm->Run();
    EXPECT_THAT(fixture.errors.Messages(), IsEmpty());
    EXPECT_THAT(fixture.Stack(), ElementsAre(1, 1));
    EXPECT_THAT(ArrayTexts(fixture, 1), ElementsAre("first"));
    // The file lies directly in the scratch folder, not under SaveData as in the tests that have a
    // configuration.
    EXPECT_TRUE(fs::is_regular_file(fixture.scratch.Path("c.sav")));
}

// Structure 0 tries to save while it is constructed, structure 1 tries to load while it is
// destroyed. The constructor first sets its member to 7, so a 0 found there later must come from
// the save call.
const char* const kNested = R"(
.struct Saver constructor=Saver@0
  .member int written
.end
.struct Loader destructor=Loader@1
  .member int unused
.end
.function void Saver@0
  SH_MEM_ASSIGN_IMM 0, 7
  S_PUSH "key"
  S_PUSH "n.sav"
  PUSHSTRUCTPAGE
  PUSH 0
  CALLSYS system.ResumeSave
  POP
  RETURN
.end
.function void Loader@1
  S_PUSH "key"
  S_PUSH "<memory>m"
  CALLSYS system.ResumeLoad
  RETURN
.end
)";

TEST(ResumeSystemCalls, NoSaveOrLoadWhileAConstructorOrDestructorRuns) {
    const std::string refusal =
        "Quennic\tコンストラクタ・デストラクタ・比較関数の実行中はレジュームセーブとロードができません";
    {
        VmFixture fixture;
        MessageBoxLog log(fixture.scratch.Path("msgbox.log"));
        ASSERT_TRUE(fixture.LoadAndRun(MainProgram("PUSH 0\nNEW\nPUSH 0\nREF", kNested)));
        // The constructor's save wrote nothing and stored 0 over its 7.
        EXPECT_EQ(fixture.Stack().back(), 0);
        EXPECT_FALSE(fs::exists(fixture.scratch.Path("SaveData/n.sav")));
        EXPECT_THAT(log.Lines(), ElementsAre(refusal));
    }
    VmFixture fixture;
    MessageBoxLog log(fixture.scratch.Path("msgbox.log"));
    // The save in main works and gives the destructor a snapshot to load, so the refusal cannot
    // come from a missing save. SR_POP then releases the new structure, and that runs the
    // destructor.
    const std::string code = Call("system.ResumeSave", "<memory>m", "PUSHLOCALPAGE\nPUSH 0\n") + "POP\nPUSH 1\nNEW\nSR_POP";
    EXPECT_FALSE(fixture.LoadAndRun(MainProgram(code, kNested)));
    EXPECT_THAT(log.Lines(), ElementsAre(refusal));
    // The release whose destructor failed reports after the load's error.
    EXPECT_THAT(fixture.errors.Messages(),
                ElementsAre("セーブファイル【 <memory>m 】のロードに失敗しました\nプログラムを停止します",
                            HasSubstr("SR_POP")));
    // The snapshot did not replace the running calls: the destructor is still on the stack.
    EXPECT_EQ(fixture.vm->GetStackFunctionName(0), "Loader@1");
}

TEST(ResumeSystemCalls, APageHeldTwiceIsRestoredOnceWithItsCount) {
    VmFixture fixture;
    // The first time through, the save's result is 1, so the string is changed through the
    // reference and the snapshot is loaded. That brings control back behind the save with result
    // 0, and IFZ jumps to the end.
    const std::string code = Call("system.ResumeSave", "<memory>a", "PUSHLOCALPAGE\nPUSH 0\n") +
                             "IFZ loaded\nSH_GLOBALREF 1\nS_PUSH \"changed\"\nS_ASSIGN\nS_POP\n" +
                             Call("system.ResumeLoad", "<memory>a", "") + "loaded:";
    ASSERT_TRUE(fixture.LoadAndRun(MainProgram(code, ".global string s = \"shared\"\n.global ref_string r = 0\n")));
    EXPECT_THAT(fixture.errors.Messages(), IsEmpty());
    CMemoryFrameManager& pages = fixture.vm->Pages();
    // The two start values differ, so the comparison below cannot pass when neither slot was read.
    int32_t held = -1, referenced = -2;
    pages.GetSlot(pages.GetGlobalPageNumber(), 0, held);
    pages.GetSlot(pages.GetGlobalPageNumber(), 1, referenced);
    EXPECT_EQ(held, referenced);
    ASSERT_NE(pages.GetPage(held), nullptr);
    // One count for the string's own global and one for the reference to it.
    EXPECT_EQ(pages.GetPage(held)->refCount, 2);
    EXPECT_EQ(pages.GetPage(held)->GetText(), "shared");
    // Counts the string pages in the whole table: a load that made a page for each holder, or kept
    // the changed string beside the restored one, would give 2.
    int32_t strings = 0;
    for (int32_t number = 0; number < pages.TableSize(); ++number)
        strings += pages.GetPage(number) && pages.GetPage(number)->kind == PAGE_KIND_STRING ? 1 : 0;
    EXPECT_EQ(strings, 1);
}

TEST(ResumeSystemCalls, AfterALoadTheEmptyEntriesAreHandedOutHighestFirst) {
    VmFixture fixture;
    // Strings made and dropped before the save leave empty entries in the saved table.
    const std::string code = "S_PUSH \"x\"\nS_PUSH \"y\"\nS_PUSH \"z\"\nS_POP\nS_POP\nS_POP\n" +
                             Call("system.ResumeSave", "<memory>a", "PUSHLOCALPAGE\nPUSH 0\n") + "IFZ loaded\n" +
                             Call("system.ResumeLoad", "<memory>a", "") + "loaded:";
    ASSERT_TRUE(fixture.LoadAndRun(MainProgram(code)));
    EXPECT_THAT(fixture.errors.Messages(), IsEmpty());
    CMemoryFrameManager& pages = fixture.vm->Pages();
    std::vector<int32_t> empty;
    // Walks down from the top of the table, so the list is already in the order in which the
    // numbers should be handed out.
    for (int32_t number = pages.TableSize() - 1; number >= 0; --number)
        if (!pages.GetPage(number)) empty.push_back(number);
    // The strings x, y and z were held at the same time, so they needed three entries of their
    // own.
    ASSERT_GE(empty.size(), 3u);
    for (int32_t expected : empty) {
        int32_t made = -1;
        // The new pages are not released, so each call must take the next entry of the list: with
        // 9, 8 and 6 empty, the numbers are 9, then 8, then 6.
        ASSERT_TRUE(pages.CreateStringPage("new", made));
        EXPECT_EQ(made, expected);
    }
}

TEST(ResumeSystemCalls, ASaveWhoseWriteFailsKeepsTheOldFile) {
    // The first result is dropped and the local pushed, so the stack ends with one value: 1 when
    // the file was written, 0 when the write failed.
    const std::string code = Call("system.ResumeSave", "resume.sav", "PUSHLOCALPAGE\nPUSH 0\n") + "POP\nSH_LOCALREF 0";
    VmFixture first;
    ASSERT_TRUE(first.LoadAndRun(MainProgram(code)));
    ASSERT_THAT(first.Stack(), ElementsAre(1));
    const fs::path saves = first.scratch.Path("SaveData");
    const std::string before = ReadFileBytes(saves / "resume.sav");
    // A second machine on the same folder, in a child whose files may not grow past 16 bytes.
    VmFixture second;
    second.host.userFolder = first.host.userFolder;
    // Loaded before the fork, while no limit holds, so that writing the code file does not run
    // into it.
    ASSERT_TRUE(second.Load(MainProgram(code)));
    // The limit is set in the child alone; the test process must still be able to write its own
    // files.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileSizeLimit limit(16);
        const bool ran = second.vm->Run();
        // The run itself must succeed, since a failed write is only a result of 0 and not an
        // error. _exit skips the destructors and the test runner's ending, which belong to the
        // parent.
        _exit(ran && second.Stack() == std::vector<int32_t>{0} ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status, so this is asked before the status is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFileBytes(saves / "resume.sav"), before);
    // The old save is the only entry, so the failed write left no partial file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(saves), fs::directory_iterator()), 1);
}

} // namespace
