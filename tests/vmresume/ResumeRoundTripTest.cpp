// Resume saves taken two calls deep and loaded back: in the same run, by a new machine, into
// a rebuilt code file, and refused when a function on the stack changed.
#include "ResumeProgram.h"
#include "VmTestSupport.h"

#include "MessageBoxLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAreArray;
using testing::IsEmpty;

std::vector<std::string> Texts(const MessageBoxLog& log) {
    std::vector<std::string> texts;
    for (const std::string& line : log.Lines())
        texts.push_back(line.substr(line.find('\t') + 1));
    return texts;
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST(ResumeRoundTrip, ALoadInTheSameRunContinuesAfterTheSaveWithTheSavedState) {
    for (const char* file : {"resume.sav", "<memory>resume"}) {
        SCOPED_TRACE(file);
        VmFixture fixture;
        MessageBoxLog log(fixture.scratch.Path("msgbox.log"));
        SResumeProgram program;
        program.file = file;
        ASSERT_TRUE(fixture.LoadAndRun(program.Source()));
        EXPECT_THAT(fixture.errors.Messages(), IsEmpty());
        EXPECT_THAT(Texts(log), ElementsAreArray(Joined(FirstPassBoxes(), ResumedBoxes())));
        // A memory name writes no file.
        EXPECT_EQ(fs::exists(fixture.scratch.Path("SaveData/resume.sav")), program.file == "resume.sav");
    }
}

TEST(ResumeRoundTrip, FunctionValuesAreRenumberedOnlyWhereFunctionsLie) {
    // Function 1 in the last dimension of a two-dimensional array. The upper page holds
    // page numbers beyond the three function names (the strings' pages come first), which
    // renumbering would make 0: the element would then be read from the globals' first slot, 0.
    const char* functions = ".global int zero\n.global string s1\n.global string s2\n.global string s3\n"
                            ".global array_function fns dims=2\n.function void a\n  RETURN\n.end\n"
                            ".function void target\n  RETURN\n.end\n";
    const std::string element = "SH_GLOBALREF 4\nPUSH 1\nREF\nPUSH 0\n";
    const std::string code = "PUSHGLOBALPAGE\nPUSH 4\nPUSH 2\nPUSH 2\nPUSH 2\nA_ALLOC\n" + element +
                             "PUSH 1\nASSIGN\nPOP\n"
                             "S_PUSH \"key\"\nS_PUSH \"<memory>f\"\nPUSHLOCALPAGE\nPUSH 0\nCALLSYS system.ResumeSave\n"
                             "IFZ loaded\nS_PUSH \"key\"\nS_PUSH \"<memory>f\"\nCALLSYS system.ResumeLoad\nloaded:\n" +
                             element + "REF";
    VmFixture fixture;
    ASSERT_TRUE(fixture.LoadAndRun(MainProgram(code, functions)));
    EXPECT_THAT(fixture.errors.Messages(), IsEmpty());
    EXPECT_THAT(fixture.Stack(), testing::ElementsAre(1));
}

// Function values in every place a page keeps them: the globals' own codes, a structure
// member, a local, a one-dimensional array and the last dimension of a two-dimensional one.
// The rebuilt file adds "added" before "target" (after main, which is on the stack and must
// keep its bytes), so a value left unrenumbered would name "added".
std::string FunctionPlacesProgram(bool rebuilt) {
    const std::string target = rebuilt ? "2" : "1";
    return ".main main\n.struct Holder\n  .member int x\n  .member function fn\n.end\n"
           ".global function callback = " + target + "\n.global array_function row dims=1\n"
           ".global array_function grid dims=2\n.global struct holder struct=Holder\n"
           ".function int main\n  .local function mine\n  .local int written\n"
           "  S_PUSH \"fns.sav\"\n  CALLSYS system.ExistSaveFile\n  IFZ fresh\n"
           "  S_PUSH \"key\"\n  S_PUSH \"fns.sav\"\n  CALLSYS system.ResumeLoad\n  PUSH -1\n  CALLSYS system.Exit\n"
           "fresh:\n"
           "  PUSHGLOBALPAGE\n  PUSH 1\n  PUSH 3\n  PUSH 1\n  A_ALLOC\n"
           "  PUSHGLOBALPAGE\n  PUSH 2\n  PUSH 2\n  PUSH 2\n  PUSH 2\n  A_ALLOC\n"
           "  SH_GLOBALREF 1\n  PUSH 1\n  SH_GLOBALREF 0\n  ASSIGN\n  POP\n"
           "  SH_GLOBALREF 2\n  PUSH 1\n  REF\n  PUSH 0\n  SH_GLOBALREF 0\n  ASSIGN\n  POP\n"
           "  SH_GLOBALREF 3\n  PUSH 1\n  SH_GLOBALREF 0\n  ASSIGN\n  POP\n"
           "  PUSHLOCALPAGE\n  PUSH 0\n  SH_GLOBALREF 0\n  ASSIGN\n  POP\n"
           "  S_PUSH \"key\"\n  S_PUSH \"fns.sav\"\n  PUSHLOCALPAGE\n  PUSH 1\n  CALLSYS system.ResumeSave\n"
           "  IFZ resumed\n  PUSH 0\n  CALLSYS system.Exit\n"
           "resumed:\n"
           "  SH_GLOBALREF 0\n  SH_GLOBALREF 3\n  PUSH 1\n  REF\n  SH_LOCALREF 0\n"
           "  SH_GLOBALREF 1\n  PUSH 1\n  REF\n  SH_GLOBALREF 2\n  PUSH 1\n  REF\n  PUSH 0\n  REF\n"
           "  SH_GLOBALREF 1\n  PUSH 0\n  REF\n"
           "  PUSH 0\n  CALLSYS system.Exit\n.end\n" +
           (rebuilt ? ".function void added\n  RETURN\n.end\n" : "") + ".function void target\n  RETURN\n.end\n";
}

TEST(ResumeRoundTrip, FunctionValuesInEveryKindOfPageFollowTheirNamesIntoARebuiltCodeFile) {
    VmFixture first;
    ASSERT_TRUE(first.LoadAndRun(FunctionPlacesProgram(false)));
    ASSERT_THAT(first.errors.Messages(), IsEmpty());
    VmFixture second;
    fs::create_directories(second.scratch.Path("SaveData"));
    fs::copy_file(first.scratch.Path("SaveData/fns.sav"), second.scratch.Path("SaveData/fns.sav"));
    ASSERT_TRUE(second.LoadAndRun(FunctionPlacesProgram(true)));
    EXPECT_THAT(second.errors.Messages(), IsEmpty());
    // callback, holder.fn, mine, row[1], grid[1][0]: "target", now 2; the unset row[0] stays 0.
    EXPECT_THAT(second.Stack(), testing::ElementsAre(2, 2, 2, 2, 2, 0));
}

// The snapshot of a first machine, copied to a second machine's save folder.
class ResumeInNewMachine : public testing::Test {
  protected:
    void SaveWithFirstMachine() {
        VmFixture first;
        MessageBoxLog log(first.scratch.Path("msgbox.log"));
        SResumeProgram program;
        program.loadInSameRun = false;
        ASSERT_TRUE(first.LoadAndRun(program.Source()));
        ASSERT_THAT(Texts(log), ElementsAreArray(FirstPassBoxes()));
        fs::create_directories(second_.scratch.Path("SaveData"));
        fs::copy_file(first.scratch.Path("SaveData/resume.sav"), second_.scratch.Path("SaveData/resume.sav"));
    }

    VmFixture second_;
};

TEST_F(ResumeInNewMachine, ContinuesAfterTheSaveAlsoInARebuiltCodeFile) {
    for (bool rebuilt : {false, true}) {
        SCOPED_TRACE(rebuilt);
        second_.vm = std::make_unique<CPomelVM>();
        second_.vm->SetErrorDialogView(&second_.errors);
        fs::remove_all(second_.scratch.Path("SaveData"));
        SaveWithFirstMachine();
        MessageBoxLog log(second_.scratch.Path("msgbox.log"));
        SResumeProgram program;
        program.loadInSameRun = false;
        program.rebuilt = rebuilt;
        EXPECT_TRUE(second_.LoadAndRun(program.Source()));
        EXPECT_THAT(second_.errors.Messages(), IsEmpty());
        // In the rebuilt file "greet" is function 6 and 5 is "added": the function value
        // follows the name.
        EXPECT_THAT(Texts(log), ElementsAreArray(ResumedBoxes()));
        fs::remove(second_.scratch.Path("msgbox.log"));
    }
}

TEST_F(ResumeInNewMachine, AChangedFunctionOnTheStackIsRefusedAndTheProgramGoesOn) {
    SaveWithFirstMachine();
    MessageBoxLog log(second_.scratch.Path("msgbox.log"));
    SResumeProgram program;
    program.loadInSameRun = false;
    program.workerChanged = true;
    second_.errors.answers.push_back({CErrorDlg::Continue, false});
    ASSERT_TRUE(second_.LoadAndRun(program.Source()));
    ASSERT_EQ(second_.errors.Messages().size(), 1u);
    EXPECT_EQ(second_.errors.Messages()[0], "セーブファイル【 resume.sav 】\nの関数CRCが一致していないのでロードできません");
    // Nothing was pushed or replaced: the program runs on from the load as it stood.
    EXPECT_THAT(Texts(log), ElementsAreArray(Joined({"not loaded"}, FirstPassBoxes())));
}

} // namespace
