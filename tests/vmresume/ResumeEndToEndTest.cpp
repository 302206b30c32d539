// The real host resumes a program headless: in the same run, in a new run, and in a new run
// of a rebuilt code file; the boxes of the message-box log show where it went on.
#include "ResumeProgram.h"
#include "VmTestSupport.h"

#include "BuiltFiles.h"
#include "ChildEnvironment.h"
#include "FileContents.h"
#include "HeadlessRun.h"
#include "ProgramLaunch.h"

#include "Encoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAreArray;

class ResumeEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(game_);
        SetHeadlessRun(environment_, scratch_);
        WriteFileBytes(game_ / "Orbisk.ini",
                       platform::Utf8ToCp932("GameName = \"再開\"\nBootName = \"ResumeEndToEnd\"\nLoadDLL = { "
                                             "\"Sablewick.dll\" }\n"));
    }

    // Runs Orbisk on the program; the exit code. The log holds this run's boxes only.
    int Run(const SResumeProgram& program) {
        fs::remove(HeadlessRunBoxLog(scratch_));
        AssembleFile(program.Source(), game_ / "code.qvb");
        return LaunchAndWait(
            {.arguments = {BuiltFilePath("Orbisk"), "-D=" + BuiltFilesFolder(), game_.string()},
             .environment = environment_.Entries()},
            std::chrono::minutes(1));
    }

    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const std::string& line : HeadlessRunBoxes(scratch_))
            texts.push_back(line.substr(line.find('\t') + 1));
        return texts;
    }

    TemporaryFolder scratch_{"resume-e2e"};
    fs::path game_ = scratch_.Path("game");
    ChildEnvironment environment_;
};

TEST_F(ResumeEndToEnd, ALoadInTheSameRunGoesOnAfterTheSave) {
    EXPECT_EQ(Run(SResumeProgram{}), 0);
    std::vector<std::string> expected = FirstPassBoxes();
    for (const std::string& box : ResumedBoxes())
        expected.push_back(box);
    EXPECT_THAT(Boxes(), ElementsAreArray(expected));
}

TEST_F(ResumeEndToEnd, ANewRunResumesTheSavedProgramAlsoFromARebuiltCodeFile) {
    SResumeProgram program;
    program.loadInSameRun = false;
    EXPECT_EQ(Run(program), 0);
    EXPECT_THAT(Boxes(), ElementsAreArray(FirstPassBoxes()));
    EXPECT_EQ(Run(program), 0);
    EXPECT_THAT(Boxes(), ElementsAreArray(ResumedBoxes()));
    program.rebuilt = true;
    EXPECT_EQ(Run(program), 0);
    EXPECT_THAT(Boxes(), ElementsAreArray(ResumedBoxes()));
}

} // namespace
