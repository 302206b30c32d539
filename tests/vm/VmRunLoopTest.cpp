// The run loop's states: the debug loop with a trace callback, single steps, the pump
// ending a halted machine, and "Break.Inf".
#include "VmTestSupport.h"

#include "DebugFileBytes.h"
#include "FileContents.h"

#include "VMInterfaces.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testing::ElementsAre;

namespace fs = std::filesystem;

// Runs the test with the scratch folder as the current folder, where the machine looks for
// "debug.qzd" and "Break.Inf".
class VmRunLoop : public testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(fixture.scratch.Path());
    }
    void TearDown() override { fs::current_path(previous_); }

    void WriteDebugFile(uint32_t key) { WriteFileBytes("debug.qzd", DebugFileBytes("QDBG", 2, "KEYC", key)); }

    VmFixture fixture;
    fs::path previous_;
};

// Records each offset; asks for single steps after `stepAfter` traces.
struct SteppingTrace final : IVMTraceCallback {
    explicit SteppingTrace(CPomelVM& vm) : vm(vm) {}
    bool Trace(int32_t offset) override {
        offsets.push_back(offset);
        if (static_cast<int>(offsets.size()) == stepAfter) vm.SetSingleStep(true);
        return true;
    }
    CPomelVM& vm;
    int stepAfter = 1 << 30;
    std::vector<int32_t> offsets;
};

// 0: SH_LOCALASSIGN (10 bytes), 10: SH_LOCALINC (6), 16: JUMP 10 (6)
const char* const kEndlessLoop =
    ".main main\n.key 7\n.function int main\n  .local int i\n  SH_LOCALASSIGN 0, 0\n"
    "loop:\n  SH_LOCALINC 0\n  JUMP loop\n.end\n";

TEST_F(VmRunLoop, ATraceCallbackInDebugModeHaltsTheMachineAndSeesEveryInstruction) {
    WriteDebugFile(7);
    ASSERT_TRUE(fixture.Load(kEndlessLoop));
    ASSERT_TRUE(fixture.vm->IsDebugMode());
    SteppingTrace trace(*fixture.vm);
    trace.stepAfter = 5;
    auto* setter = static_cast<IVMSetTraceCallback*>(fixture.vm->GetInterface(&IID_IVMSetTraceCallback));
    EXPECT_EQ(setter->SetTraceCallback(&trace), 1);
    EXPECT_EQ(fixture.vm->GetRunState(), RUN_STATE_HALTED);
    fixture.host.pumpsAllowed = 3; // the paused machine pumps until the host says stop
    EXPECT_TRUE(fixture.vm->Run());
    // Five instructions ran (the fifth set single step), then the machine paused.
    EXPECT_THAT(trace.offsets, ElementsAre(10, 16, 10, 16, 10));
    EXPECT_FALSE(fixture.vm->IsRunning());
    EXPECT_EQ(fixture.vm->GetRunState(), RUN_STATE_QUIT);
}

TEST_F(VmRunLoop, ADebugFileWithAnotherKeyIsNoDebugMode) {
    WriteDebugFile(8);
    ASSERT_TRUE(fixture.Load(kEndlessLoop));
    EXPECT_FALSE(fixture.vm->IsDebugMode());
    SteppingTrace trace(*fixture.vm);
    auto* setter = static_cast<IVMSetTraceCallback*>(fixture.vm->GetInterface(&IID_IVMSetTraceCallback));
    EXPECT_EQ(setter->SetTraceCallback(&trace), 0);
    EXPECT_EQ(fixture.vm->GetRunState(), RUN_STATE_RUNNING);
}

TEST_F(VmRunLoop, AHaltedMachineWithADebuggerPumpsUntilTheHostStops) {
    const char* source = ".main main\n.function int main\n  CMP\n  RETURN\n.end\n";
    ASSERT_TRUE(fixture.Load(source));
    SteppingTrace trace(*fixture.vm);
    static_cast<IVMSetTraceCallback*>(fixture.vm->GetInterface(&IID_IVMSetTraceCallback))
        ->SetTraceCallback(&trace);
    fixture.host.pumpsAllowed = 2;
    EXPECT_TRUE(fixture.vm->Run());
    EXPECT_EQ(fixture.host.pumps, 3);
    EXPECT_EQ(fixture.errors.shown.size(), 1u);
}

TEST_F(VmRunLoop, BreakFileStartsPausedButStateZeroStillRuns) {
    WriteFileBytes("Break.Inf", "");
    ASSERT_TRUE(fixture.Load(MainProgram("PUSH 3")));
    EXPECT_TRUE(fixture.vm->Run());
    EXPECT_FALSE(fixture.vm->IsRunning());
    EXPECT_THAT(fixture.Stack(), ElementsAre(3));
}

} // namespace
