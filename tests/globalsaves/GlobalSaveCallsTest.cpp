// The save system calls as a program calls them: their arguments, results and messages.
#include "VmTestSupport.h"

#include "MessageBoxLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// g_count receives the group calls' counts; g_a and g_s are saved, g_b is in no group.
const char* const kGlobals = R"(
.group "story"
.global int g_count
.global int g_a group=story
.global string g_s group=story
.global int g_b
)";

// A call's arguments in declaration order: key, file name (and group name, reference).
std::string SaveArguments(const char* file) { return std::string("  S_PUSH \"KEY\"\n  S_PUSH \"") + file + "\"\n"; }
// The last two pushes form the reference the call writes its count through: the global page and
// slot 0, which is g_count.
std::string GroupArguments(const char* file, const char* group) {
    return SaveArguments(file) + "  S_PUSH \"" + group + "\"\n  PUSHGLOBALPAGE\n  PUSH 0\n";
}

// boxes_ takes its path from machine_'s scratch folder, so machine_ must stay declared before it.
class SaveCalls : public testing::Test {
  protected:
    std::filesystem::path SaveFile(const char* name) { return machine_.scratch.Path("SaveData") + "/" + name; }

    VmFixture machine_;
    MessageBoxLog boxes_{machine_.scratch.Path("boxes.log")};
};

TEST_F(SaveCalls, AGlobalSaveAndLoadRestoreTheGlobalsAndPushOne) {
    // Slot 1 is g_a and slot 2 is g_s. Both are overwritten between the calls, so only a real load
    // can bring back 5 and the shorter text.
    const std::string code = "  SH_GLOBAL_ASSIGN_IMM 1, 5\n  SH_GLOBALREF 2\n  SH_S_ASSIGN_STR0 \"五\"\n" +
                             SaveArguments("g.sav") + "  CALLSYS system.GlobalSave\n" +
                             "  SH_GLOBAL_ASSIGN_IMM 1, 9\n  SH_GLOBALREF 2\n  SH_S_ASSIGN_STR0 \"九九九\"\n" +
                             SaveArguments("g.sav") + "  CALLSYS system.GlobalLoad\n  SH_GLOBALREF 1\n  SH_GLOBAL_S_REF 2\n"
                             "  S_LENGTHBYTE2\n";
    ASSERT_TRUE(machine_.LoadAndRun(MainProgram(code, kGlobals)));
    // From the bottom: the save's result, the load's result, g_a, and the byte length of g_s. The
    // single saved character takes two bytes; the three characters written after the save would
    // have given 6.
    EXPECT_THAT(machine_.Stack(), ElementsAre(1, 1, 5, 2));
    EXPECT_TRUE(std::filesystem::is_regular_file(SaveFile("g.sav")));
    EXPECT_THAT(machine_.errors.Messages(), IsEmpty());
}

TEST_F(SaveCalls, AFailedGlobalLoadStopsTheMachineWithThePath) {
    ASSERT_FALSE(machine_.LoadAndRun(MainProgram(SaveArguments("missing.sav") + "  CALLSYS system.GlobalLoad\n", kGlobals)));
    // The failed call pushes no result, not even 0, since the run ends inside it.
    EXPECT_THAT(machine_.Stack(), IsEmpty());
    EXPECT_THAT(machine_.errors.Messages(),
                ElementsAre("セーブデータ【 " + Utf8(machine_.host.userFolder) +
                            "SaveData\\missing.sav 】のロードに失敗しました\nシステムを停止します"));
}

TEST_F(SaveCalls, ASaveNameThatLeavesTheSaveFolderSavesNothing) {
    ASSERT_TRUE(machine_.LoadAndRun(MainProgram(SaveArguments("..\\\\out.sav") + "  CALLSYS system.GlobalSave\n", kGlobals)));
    // Unlike a failed load, the refused name is an ordinary result: the program runs to its end
    // with 0 on the stack.
    EXPECT_THAT(machine_.Stack(), ElementsAre(0));
    // One step up from SaveData is the scratch folder itself, so a file that got out would appear
    // here.
    EXPECT_FALSE(std::filesystem::exists(machine_.scratch.Path("out.sav")));
}

TEST_F(SaveCalls, AGroupSaveWritesItsCountAndAGroupLoadRestoresOnlyItsGroup) {
    // g_count is set to -1 before the load, so the second 2 on the stack must come from GroupLoad
    // and not be left over from GroupSave. g_b in slot 3 changes from 6 to 8 and must keep the 8.
    const std::string code = "  SH_GLOBAL_ASSIGN_IMM 1, 5\n  SH_GLOBAL_ASSIGN_IMM 3, 6\n" +
                             GroupArguments("story.sav", "story") + "  CALLSYS system.GroupSave\n  SH_GLOBALREF 0\n" +
                             "  SH_GLOBAL_ASSIGN_IMM 1, 9\n  SH_GLOBAL_ASSIGN_IMM 3, 8\n  SH_GLOBAL_ASSIGN_IMM 0, -1\n" +
                             GroupArguments("story.sav", "story") + "  CALLSYS system.GroupLoad\n  SH_GLOBALREF 0\n" +
                             "  SH_GLOBALREF 1\n  SH_GLOBALREF 3\n";
    ASSERT_TRUE(machine_.LoadAndRun(MainProgram(code, kGlobals)));
    // Saved: 1 and two globals; loaded: 1 and two; g_a restored, g_b kept.
    EXPECT_THAT(machine_.Stack(), ElementsAre(1, 2, 1, 2, 5, 8));
}

TEST_F(SaveCalls, AnEmptyGroupNameWritesNoFileAndAMissingGroupFileIsOnlyAResult) {
    // g_count is set to 7 before each call, so a 0 read afterwards proves that the call wrote its
    // count even though it did nothing else. The second call names the file that the first one did
    // not write.
    const std::string code = "  SH_GLOBAL_ASSIGN_IMM 0, 7\n" + GroupArguments("none.sav", "") +
                             "  CALLSYS system.GroupSave\n  SH_GLOBALREF 0\n  SH_GLOBAL_ASSIGN_IMM 0, 7\n" +
                             GroupArguments("none.sav", "story") + "  CALLSYS system.GroupLoad\n  SH_GLOBALREF 0\n";
    ASSERT_TRUE(machine_.LoadAndRun(MainProgram(code, kGlobals)));
    // Two pairs of result and count, one for each call.
    EXPECT_THAT(machine_.Stack(), ElementsAre(0, 0, 0, 0));
    EXPECT_FALSE(std::filesystem::exists(SaveFile("none.sav")));
    EXPECT_THAT(machine_.errors.Messages(), IsEmpty());
    EXPECT_THAT(boxes_.Lines(), IsEmpty());
}

TEST_F(SaveCalls, AReferenceToNoSlotIsAnErrorOfTheCall) {
    // Page 9999 does not exist, so the count cannot be stored. That stops the run with a message
    // naming the call, the page and the index.
    const std::string code = SaveArguments("x.sav") + "  S_PUSH \"story\"\n  PUSH 9999\n  PUSH 0\n  CALLSYS system.GroupSave\n";
    ASSERT_FALSE(machine_.LoadAndRun(MainProgram(code, kGlobals)));
    EXPECT_THAT(machine_.Stack(), IsEmpty());
    EXPECT_THAT(machine_.errors.Messages(),
                ElementsAre("【 system.GroupSave 】命令\nPage = 9999, Index = 0への値書き込みに失敗しました"));
}

TEST(SaveCallsWithoutConfiguration, GlobalCallsStopBeforeTakingArguments) {
    for (const char* call : {"system.GlobalSave", "system.GlobalLoad"}) {
        SCOPED_TRACE(call);
        // A new machine for each call keeps the stack and messages of one round out of the next.
        VmFixture machine;
        machine.host.withIni = false;
        const std::string code = machine.scratch.Path("code.qvb");
        // The program pushes a single 1 before the call. Finding it still on the stack afterwards
        // shows that the call stopped before popping anything.
        AssembleFile(MainProgram(std::string("  PUSH 1\n  CALLSYS ") + call + "\n", kGlobals), code);
        // Without the configuration the code file is the default name in the current folder.
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(machine.scratch.Path());
        ASSERT_TRUE(machine.vm->Init(&machine.host));
        std::filesystem::current_path(previous);
        EXPECT_FALSE(machine.vm->Run());
        EXPECT_THAT(machine.Stack(), ElementsAre(1));
        EXPECT_THAT(machine.errors.Messages(), ElementsAre("IDrumalIni2インターフェイスがNULLです"));
    }
}

// The group calls make no configuration check: the save folder is then the user folder alone.
TEST(SaveCallsWithoutConfiguration, GroupCallsSaveIntoTheUserFolder) {
    VmFixture machine;
    machine.host.withIni = false;
    const std::string code = machine.scratch.Path("code.qvb");
    AssembleFile(MainProgram(GroupArguments("story.sav", "story") + "  CALLSYS system.GroupSave\n  SH_GLOBALREF 0\n" +
                                 GroupArguments("story.sav", "story") + "  CALLSYS system.GroupLoad\n  SH_GLOBALREF 0\n",
                             kGlobals),
                 code);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(machine.scratch.Path());
    ASSERT_TRUE(machine.vm->Init(&machine.host));
    std::filesystem::current_path(previous);
    machine.vm->Run();
    // Result 1 and count 2 for the save, then the same for the load; the two globals are g_a and
    // g_s.
    EXPECT_THAT(machine.Stack(), ElementsAre(1, 2, 1, 2));
    EXPECT_THAT(machine.errors.Messages(), IsEmpty());
    // The file lies directly in the scratch folder, with no SaveData folder in between.
    EXPECT_TRUE(std::filesystem::is_regular_file(machine.scratch.Path("story.sav")));
}

} // namespace
