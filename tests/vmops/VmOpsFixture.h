// The instruction tests' fixture: assembles a program, runs it on a real machine through
// its dispatch loop and shows what the program left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PomelVM.h"

#include "MessageBoxLog.h"
#include "RecordingErrorView.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

class VmOpsTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Assembles `declarations` followed by a function `main` with `body` (locals first,
    // then instructions), loads it and runs main until its code is used up or the machine
    // stops. `main` is placed last, so running off its end means every instruction ran.
    void Run(const std::string& declarations, const std::string& body);
    void Run(const std::string& body) { Run("", body); }
    // Assembles a whole program and runs it from main until the machine stops.
    void RunProgram(const std::string& source);

    // True when main ran to its end without an error.
    bool Finished() const;
    // The operand stack, bottom first.
    std::vector<int32_t> Stack() const;
    // Error dialog messages, UTF-8.
    std::vector<std::string> Errors() const { return errors_.Messages(); }
    // Message boxes shown, "caption<TAB>text" in UTF-8.
    std::vector<std::string> Boxes() const { return boxes_.Lines(); }
    // From now to the end of the test, the boxes that ask are answered `answer`
    // ("yes", "no", ...) instead of their default.
    void AnswerBoxesWith(const std::string& answer) { environment_.Set("ORBISK_MSGBOX_ANSWER", answer); }

    // The test's own temporary folder (code file and message-box log).
    const std::string& Folder() const { return folder_.Path(); }
    CMemoryFrameManager& Pages() { return vm_->Pages(); }
    int32_t RefCount(int32_t page);
    std::string Text(int32_t page); // UTF-8
    int32_t Slot(int32_t page, int32_t index);
    int32_t Global(int32_t index) { return Slot(vm_->GlobalPage(), index); }

    std::unique_ptr<CPomelVM> vm_;

private:
    RecordingErrorView errors_; // answers stop: no answers are given
    TemporaryFolder folder_{"vmops"};
    MessageBoxLog boxes_{folder_.Path("boxes.log")};
    ScopedEnvironment environment_;
};

// A number as assembler source text.
inline std::string Int(int64_t value) { return std::to_string(value); }

// The bits of a float as the assembler's "#" operand writes them.
std::string FloatBits(float value);
float AsFloat(int32_t cell);
