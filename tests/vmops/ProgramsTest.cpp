// The end-to-end programs of this folder, run on the machine without a host: each must show
// the boxes its .expected file lists and then end as it says (the host runs them too, in
// tests/vm).
#include "VmOpsFixture.h"

#include "FileContents.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {

using testing::ElementsAreArray;
using testing::HasSubstr;
using VmOpsPrograms = VmOpsTest;

// A program and how it ends: with main (the end-of-main halt), or with system.Exit.
struct SProgramCase {
    const char* name;
    bool endsWithMain;
};

class VmOpsProgramRuns : public VmOpsTest, public testing::WithParamInterface<SProgramCase> {};

TEST_P(VmOpsProgramRuns, ShowTheirResults) {
    const std::string program = std::string(VMOPS_PROGRAMS_DIR) + "/" + GetParam().name;
    RunProgram(ReadFileBytes(program + ".txt"));
    std::vector<std::string> texts;
    for (const std::string& box : Boxes()) texts.push_back(box.substr(box.find('\t') + 1));
    EXPECT_THAT(texts, ElementsAreArray(ReadFileLines(program + ".expected")));
    if (!GetParam().endsWithMain) {
        EXPECT_THAT(Errors(), testing::IsEmpty());
        return;
    }
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], HasSubstr("main関数の処理が終わりました。"));
}

INSTANTIATE_TEST_SUITE_P(Programs, VmOpsProgramRuns,
                         testing::Values(SProgramCase{"instruction_families", true},
                                         SProgramCase{"switches_arrays_sorts", false},
                                         SProgramCase{"strings_characters", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VmOpsPrograms, AssertAnsweredYesGoesOnAndNoHalts) {
    const std::string folder = VMOPS_PROGRAMS_DIR;
    for (const char* answer : {"yes", "no"}) {
        SCOPED_TRACE(answer);
        AnswerBoxesWith(answer);
        std::filesystem::remove(Folder() + "/boxes.log");
        RunProgram(ReadFileBytes(folder + "/assert_answer.txt"));
        std::vector<std::string> texts;
        for (const std::string& box : Boxes()) texts.push_back(box.substr(box.find('\t') + 1));
        EXPECT_THAT(texts, ElementsAreArray(ReadFileLines(folder + "/assert_answer.expected-" + answer)));
        EXPECT_EQ(Errors().size(), std::string(answer) == "yes" ? 1u : 0u); // the end of main, or nothing
    }
}

} // namespace
