// The page tests' fixture: a program image, a page table and a recording nested caller.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MemoryFrameManager.h"
#include "ProgramImage.h"
#include "TestProgram.h"
#include "TypeCodes.h"

#include "MessageBoxLog.h"

// Stands in for the interpreter: records every nested call and runs the behaviour the
// test gave the called function (success when it gave none); shows the table's errors in
// the library error box, as the machine does.
class RecordingNestedCaller : public INestedCaller, public IPageErrorSink {
public:
    struct Call {
        int32_t function;
        int32_t page;
        bool operator==(const Call&) const = default;
    };

    bool CallNested(int32_t function, int32_t objectPage) override;
    void PageFailed(PageError error, int32_t page, int32_t count) override;

    std::vector<Call> calls;
    std::map<int32_t, std::function<bool(int32_t page)>> behaviour;
};

// Every test starts with an empty program; Load replaces it. At the end no page may be
// left in the table, unless the test keeps them on purpose.
class PageTest : public testing::Test {
protected:
    // First made and last removed: the boxes of the whole test go to the log.
    MessageBoxLog log_;

    void SetUp() override;
    void TearDown() override;

    void Load(TestProgram program);
    CMemoryFrame& Page(int32_t number);
    int32_t Slot(int32_t page, int32_t index);
    std::string Text(int32_t page);
    int32_t NewString(const std::string& text);
    // The message boxes shown so far, "caption<TAB>text" in UTF-8.
    std::vector<std::string> Messages() const;

    CProgramImage image_;
    RecordingNestedCaller calls_;
    std::unique_ptr<CMemoryFrameManager> pages_;
    bool keepPages_ = false;
};
