// The end-to-end programs of this folder, run on the machine without a host: each must show
// the boxes its .expected file lists and then end at the end of main.
#include "VmOpsFixture.h"

#include "FileContents.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {

using testing::ElementsAreArray;
using testing::HasSubstr;
using VmOpsPrograms = VmOpsTest;

TEST_F(VmOpsPrograms, InstructionFamiliesShowTheirResults) {
    const std::string folder = VMOPS_PROGRAMS_DIR;
    RunProgram(ReadFileBytes(folder + "/instruction_families.txt"));
    std::vector<std::string> texts;
    for (const std::string& box : Boxes()) texts.push_back(box.substr(box.find('\t') + 1));
    EXPECT_THAT(texts, ElementsAreArray(ReadFileLines(folder + "/instruction_families.expected")));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], HasSubstr("main関数の処理が終わりました。"));
}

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
