// The instruction tests' fixture: assembles a program, runs it on a real machine through
// its dispatch loop and shows what the program left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ErrorDialog.h"
#include "PomelVM.h"

// Records every error dialog's message (UTF-8) and answers stop.
class RecordingErrorView : public IErrorDialogView {
public:
    void Run(CErrorDlg& dialog, void* ownerWindow) override;
    std::vector<std::string> messages;
};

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
    const std::vector<std::string>& Errors() const { return errors_.messages; }
    // Message boxes shown, "caption<TAB>text" in UTF-8.
    std::vector<std::string> Boxes() const;

    // The test's own temporary folder (code file and message-box log).
    const std::string& Folder() const { return folder_; }
    CMemoryFrameManager& Pages() { return vm_->Pages(); }
    int32_t RefCount(int32_t page);
    std::string Text(int32_t page); // UTF-8
    int32_t Slot(int32_t page, int32_t index);
    int32_t Global(int32_t index) { return Slot(vm_->GlobalPage(), index); }

    std::unique_ptr<CPomelVM> vm_;

private:
    RecordingErrorView errors_;
    std::string folder_;
};

// The bits of a float as the assembler's "#" operand writes them.
std::string FloatBits(float value);
float AsFloat(int32_t cell);
