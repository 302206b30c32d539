// Global and group saves against running programs: every kind of value comes back, arrays
// keep their shape (sub-arrays of different lengths too), a changed build loads what still
// fits, groups restore only themselves, and files of the older version load.
#include "GlobalSaveFixture.h"
#include "GlobalSavePrograms.h"

#include "Encoding.h"
#include "TypeCodes.h"

#include <gmock/gmock.h>

#include <bit>
#include <filesystem>

namespace {

using testing::HasSubstr;

using GlobalSaves = GlobalSaveTest;

TEST_F(GlobalSaves, EveryKindOfGlobalComesBackInPlace) {
    Start(kRichProgram);
    FillRichGlobals();
    Global("g_ref") = Global("g_text");
    ASSERT_TRUE(Pages().AddRefPage(Global("g_text")));
    const std::string saved = Dump();
    const int32_t textPage = Global("g_text"), outerPage = Global("g_outer");
    int32_t count = 0;
    ASSERT_TRUE(Save("all.sav", "KEY", nullptr, &count));
    EXPECT_EQ(count, 12);

    const SGlobalSaveData file = Parsed("all.sav");
    EXPECT_EQ(file.declaredGlobals, 12);
    EXPECT_EQ(file.groupName, "");
    ASSERT_EQ(file.globals.size(), 12u);
    EXPECT_EQ(file.globals[10].value, 0);  // function values are not saved
    EXPECT_EQ(file.globals[11].value, -1); // nor references

    ScrambleRichGlobals();
    Global("g_func") = 4;
    ASSERT_TRUE(Load("all.sav", "KEY", nullptr, &count));
    EXPECT_EQ(count, 12);
    EXPECT_EQ(Global("g_func"), 4); // kept, as the reference is
    EXPECT_EQ(Global("g_ref"), textPage);
    Global("g_func") = 3;
    EXPECT_EQ(Dump(), saved);
    EXPECT_EQ(Global("g_text"), textPage);
    EXPECT_EQ(Global("g_outer"), outerPage);
    EXPECT_THAT(Boxes(), testing::IsEmpty());
}

// Rows of different lengths, an empty row, and at rank 4 middle arrays of different
// lengths and an empty one: all come back as they were. Where the format's dimension
// sizes and leaf counts carry the shape, the file holds nothing more.
TEST_F(GlobalSaves, SubArraysOfDifferentLengthsComeBackWhole) {
    Start(kRichProgram);
    FillRichGlobals();
    const int32_t a2 = Global("g_a2");
    ASSERT_TRUE(Pages().ReallocArray(Slot(a2, 0), 5));
    ASSERT_TRUE(Pages().FreeArrayPage(Slot(a2, 1)));
    SetText(Slot(Slot(a2, 0), 4), "長い行");
    const int32_t a4 = Global("g_a4");
    const int32_t middle = Slot(a4, 1);
    ASSERT_TRUE(Pages().FreeArrayPage(middle));
    const int32_t threeRows[] = {1, 1, 3};
    ASSERT_TRUE(Pages().AllocArray(middle, threeRows, true));
    ASSERT_TRUE(Pages().FreeArrayPage(Slot(middle, 2)));
    ASSERT_TRUE(Pages().ReallocArray(Slot(Slot(Slot(a4, 0), 0), 1), 4));
    const std::string saved = Dump();
    ASSERT_TRUE(Save("jagged.sav"));

    const SGlobalSaveData file = Parsed("jagged.sav");
    ASSERT_EQ(file.arrays.size(), 5u);
    for (const SSaveArrayRecord& array : file.arrays)
        EXPECT_EQ(array.hasUpperCounts, array.rank == 4) << "rank " << array.rank;

    ScrambleRichGlobals();
    ASSERT_TRUE(Load("jagged.sav"));
    EXPECT_EQ(Dump(), saved);
}

// The program as a newer build: a global retyped (float to int), one removed, one added,
// and a structure member renamed.
const char* const kChangedProgram = R"(
.main main
.struct Inner
  .member int n
  .member string caption
.end
.struct Outer
  .member int id
  .member struct inner struct=Inner
  .member array_int scores dims=1
  .member string title
.end
.global int g_new = 77
.global string g_text
.global int g_float = 5
.global struct g_outer struct=Outer
.global array_int g_a1 dims=1
.global int g_int
.function int main
  PUSH 0
  RETURN
.end
)";

TEST_F(GlobalSaves, ANewerBuildLoadsWhatStillFitsByNameAndType) {
    Start(kRichProgram);
    FillRichGlobals();
    ASSERT_TRUE(Save("old.sav"));

    Start(kChangedProgram);
    SetText(Slot(Slot(Global("g_outer"), 1), 1), "今の");
    int32_t count = 0;
    ASSERT_TRUE(Load("old.sav", "KEY", nullptr, &count));
    EXPECT_EQ(count, 4); // g_text, g_outer, g_a1 and g_int: found with the same type
    EXPECT_EQ(Dump(), "g_new = 77\n"
                      "g_text = \"日本語のテキスト\"\n"
                      "g_float = 5\n"
                      "g_outer = Outer{id=11 inner=Inner{n=5 caption=\"今の\" } scores=[1,2,3] title=\"題名\" }\n"
                      "g_a1 = [10,20,30,40]\n"
                      "g_int = 7\n");
}

TEST_F(GlobalSaves, AGroupSaveHoldsItsGroupAndRestoresOnlyIt) {
    Start(kRichProgram);
    FillRichGlobals();
    int32_t count = 0;
    ASSERT_TRUE(Save("story.sav", "KEY", "story", &count));
    EXPECT_EQ(count, 2);
    const SGlobalSaveData file = Parsed("story.sav");
    EXPECT_EQ(file.groupName, "story");
    EXPECT_EQ(file.declaredGlobals, 12);
    ASSERT_EQ(file.globals.size(), 2u);
    EXPECT_EQ(file.globals[0].name, "g_text");
    EXPECT_EQ(file.globals[1].name, "g_outer");

    ScrambleRichGlobals();
    const int32_t scrambledInt = Global("g_int");
    ASSERT_TRUE(Load("story.sav", "KEY", "story", &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Global("g_int"), scrambledInt);
    EXPECT_THAT(Dump(), HasSubstr("g_text = \"日本語のテキスト\""));
    EXPECT_THAT(Dump(), HasSubstr("題名"));

    // A file of another group is no failure and changes nothing.
    SetText(Global("g_text"), "後");
    const std::string before = Dump();
    ASSERT_TRUE(Load("story.sav", "KEY", "system", &count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Dump(), before);
}

TEST_F(GlobalSaves, AGlobalSaveLoadedAsAGroupRestoresEverything) {
    Start(kRichProgram);
    FillRichGlobals();
    const std::string filled = Dump();
    ASSERT_TRUE(Save("all.sav"));
    ScrambleRichGlobals();
    int32_t count = 0;
    ASSERT_TRUE(Load("all.sav", "KEY", "system", &count));
    EXPECT_EQ(count, 12);
    EXPECT_EQ(Dump(), filled);
}

// A global whose page is gone cannot be saved: the save fails, and the old file stays.
TEST_F(GlobalSaves, ASaveThatCannotTakeAGlobalWritesNoFile) {
    Start(kSmallProgram);
    Global("g_a") = 5;
    ASSERT_TRUE(Save("kept.sav"));
    const std::string old = Unwrapped("kept.sav");
    Global("g_a") = 6;
    Global("g_arr") = 99999;
    int32_t count = -1;
    EXPECT_FALSE(Save("kept.sav", "KEY", nullptr, &count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(Save("new.sav"));
    EXPECT_FALSE(std::filesystem::exists(PathOf("new.sav")));
    EXPECT_EQ(Unwrapped("kept.sav"), old);
}

TEST_F(GlobalSaves, AnEmptyKeyIsOneNulAndMustBeGivenAgain) {
    Start(kSmallProgram);
    Global("g_a") = 3;
    ASSERT_TRUE(Save("empty.sav", ""));
    EXPECT_EQ(Unwrapped("empty.sav").substr(0, 5), std::string("\0\xE8\x03\0\0", 5));
    Global("g_a") = 4;
    EXPECT_FALSE(Load("empty.sav", "KEY"));
    EXPECT_EQ(Global("g_a"), 4);
    ASSERT_TRUE(Load("empty.sav", ""));
    EXPECT_EQ(Global("g_a"), 3);
}

// The small program's globals in a file of either version: version 4 has no group name.
class OlderVersions : public GlobalSaveTest, public testing::WithParamInterface<int32_t> {};

TEST_P(OlderVersions, LoadsAndRestoresEveryGlobal) {
    Start(kSmallProgram);
    SaveFileBuilder file;
    file.version = GetParam();
    file.strings = {platform::Utf8ToCp932("古い"), "label"};
    file.AddGlobal(VMT_INT, 42, "g_a");
    file.AddGlobal(VMT_STRING, 0, "g_s");
    file.AddGlobal(VMT_ARRAY_INT, 0, "g_arr");
    file.AddGlobal(VMT_STRUCT, 1, "g_p");
    file.arrays = {{1, {3}, {{1, 2, 3}}}};
    file.objects.push_back({13, "Inner", {0, 1}});
    file.members = {{VMT_INT, 9, "n"}, {VMT_STRING, 1, "label"}};
    WriteWrapped("old.sav", file.Bytes());
    int32_t count = 0;
    ASSERT_TRUE(Load("old.sav", "KEY", nullptr, &count));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(Dump(), "g_a = 42\ng_s = \"古い\"\ng_arr = [1,2,3]\ng_p = Inner{n=9 label=\"label\" }\n"
                      "g_q = Inner{n=0 label=\"\" }\n");
}

INSTANTIATE_TEST_SUITE_P(GlobalSaves, OlderVersions, testing::Values(4, 5));

} // namespace
