// The debugger interfaces behind the key gate, the call stack read through them, the debug
// loop driven by IVMDebug, and the development output channel.
#include "VmTestSupport.h"

#include "DebugFileBytes.h"
#include "DebugKeyCases.h"
#include "FileContents.h"
#include "ScopedEnvironment.h"
#include "SocketListener.h"

#include "FilePath.h"
#include "IIDEWnd.h"
#include "VMInterfaces.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

// The fake host with a pump the test drives and a development window of its choosing.
class DebugHost final : public IMainSystem, public IWinMsg2, public IIDEWnd {
  public:
    explicit DebugHost(FakeHost& base) : base_(base) {}
    void* GetInterface(const GUID* iid) override {
        if (*iid == IID_IWinMsg2 || *iid == IID_IWinMsg) return static_cast<IWinMsg2*>(this);
        if (*iid == IID_IIDEWnd) return static_cast<IIDEWnd*>(this);
        return base_.GetInterface(iid);
    }
    bool PumpMessages() override { return onPump ? onPump() : true; }
    bool CanContinue() override { return true; }
    void* GetHWND() override { return window; }

    std::function<bool()> onPump;
    void* window = nullptr;

  private:
    FakeHost& base_;
};

// The machine runs with the scratch folder as the current folder, where it looks for
// debug.qzd.
class VmDebugger : public testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(fixture.scratch.Path());
    }
    void TearDown() override { fs::current_path(previous_); }

    // Writes debug.qzd with `debugKey` (none without one) and loads the program.
    bool Load(const std::string& source, std::optional<uint32_t> debugKey) {
        fs::remove("debug.qzd");
        if (debugKey) WriteFileBytes("debug.qzd", DebugFileBytes("QDBG", 2, "KEYC", *debugKey));
        const std::string code = fixture.scratch.Path("code.qvb");
        AssembleFile(source, code);
        fixture.host.codeName = platform::ToSystemPath(code);
        return vm().Init(&host);
    }
    CPomelVM& vm() { return *fixture.vm; }

    VmFixture fixture;
    DebugHost host{fixture.host};
    fs::path previous_;
};

const GUID* const kDebuggerIds[] = {&IID_IVMDebug, &IID_IVMDebugPage, &IID_IVMDebugPage2,
                                    &IID_IVMDebugQvbFile};

// inner fails, so the error dialog shows the stack: inner, then main.
std::string FailingProgram(std::optional<uint32_t> codeKey) {
    std::string source = ".main main\n";
    if (codeKey) source += ".key " + std::to_string(*codeKey) + "\n";
    return source + ".function void inner\n  CMP\n  RETURN\n.end\n"
                    ".function int main\n  CALLFUNC inner\n  RETURN\n.end\n";
}

TEST_F(VmDebugger, TheKeysGateEveryWayToTheInterfacesAndTheDialogsStack) {
    for (const SKeyCase& keyCase : kKeyCases) {
        SCOPED_TRACE(keyCase.name);
        fixture.vm = std::make_unique<CPomelVM>();
        fixture.vm->SetErrorDialogView(&fixture.errors);
        fixture.errors.shown.clear();
        ASSERT_TRUE(Load(FailingProgram(keyCase.codeKey), keyCase.debugKey));
        EXPECT_EQ(vm().IsDebugMode(), keyCase.debugMode);
        for (const GUID* iid : kDebuggerIds) {
            EXPECT_EQ(vm().GetInterface(iid) != nullptr, keyCase.handedOut);
            EXPECT_EQ(vm().QueryDebugInterface(iid, true) != nullptr, keyCase.handedOut);
            // Without the key test the machine's own users always get them.
            EXPECT_NE(vm().QueryDebugInterface(iid, false), nullptr);
        }
        EXPECT_FALSE(vm().Run());
        ASSERT_EQ(fixture.errors.shown.size(), 1u);
        if (keyCase.handedOut)
            EXPECT_THAT(fixture.errors.shown[0].callStack, ElementsAre("inner", "main"));
        else
            EXPECT_THAT(fixture.errors.shown[0].callStack, IsEmpty());
    }
}

TEST_F(VmDebugger, BothPageIdentifiersGiveOneObjectAndOthersGiveNull) {
    ASSERT_TRUE(Load(FailingProgram(std::nullopt), std::nullopt));
    EXPECT_EQ(vm().GetInterface(&IID_IVMDebugPage), vm().GetInterface(&IID_IVMDebugPage2));
    EXPECT_EQ(vm().QueryDebugInterface(&IID_IVMSetTraceCallback, true),
              vm().GetInterface(&IID_IVMSetTraceCallback));
    EXPECT_EQ(vm().QueryDebugInterface(&IID_IVMGameMsg, true), nullptr);
    EXPECT_EQ(vm().QueryDebugInterface(nullptr, false), nullptr);
}

TEST_F(VmDebugger, FunctionNamesOnTheStackNeedNoMatchingKeys) {
    const char* source =
        ".main main\n.key 5\n.function void worker\n  PUSH 0\n  CALLSYS system.GetFuncStackName\n"
        "  PUSH 1\n  CALLSYS system.GetFuncStackName\n  PUSH 2\n  CALLSYS system.GetFuncStackName\n"
        "  RETURN\n.end\n.function int main\n  CALLFUNC worker\n  PUSH 0\n  CALLSYS system.Exit\n.end\n";
    ASSERT_TRUE(Load(source, 6));
    ASSERT_TRUE(vm().Run());
    std::vector<std::string> names;
    for (int32_t page : fixture.Stack())
        names.push_back(vm().Pages().GetPage(page)->GetText());
    EXPECT_THAT(names, ElementsAre("worker", "main", ""));
}

TEST_F(VmDebugger, APagesMemoryViewIsMadeOnceAndShowsItsBytes) {
    ASSERT_TRUE(
        Load(MainProgram("PUSH 0\nCALLSYS system.Exit", ".global string g_text = \"abc\""), std::nullopt));
    ASSERT_TRUE(vm().StartProgram());
    auto* pages = static_cast<IVMDebugPage*>(vm().GetInterface(&IID_IVMDebugPage));
    int32_t text = -1;
    ASSERT_TRUE(vm().Pages().GetSlot(pages->GetGlobalPage(), 0, text));
    IMemory* memory = pages->GetPageMemory(text);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(pages->GetPageMemory(text), memory);
    EXPECT_EQ(memory->GetSize(), 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(memory->GetBuffer()), "abc");
    EXPECT_EQ(memory->Release(), 0); // its page owns it
    EXPECT_EQ(pages->GetPageMemory(text), memory);
}

// 0: SH_LOCALASSIGN (10 bytes), 10: SH_LOCALINC (6), 16: JUMP 10 (6)
const char* const kEndlessLoop =
    ".main main\n.key 7\n.function int main\n  .local int i\n  SH_LOCALASSIGN 0, 0\n"
    "loop:\n  SH_LOCALINC 0\n  JUMP loop\n.end\n";

// Pauses the machine after the first instruction and again after `pauseAfter` traces.
struct PausingTrace final : IVMTraceCallback {
    bool Trace(int32_t offset) override {
        offsets.push_back(offset);
        if (offsets.size() == 1 || static_cast<int>(offsets.size()) == pauseAfter) debug->Pause();
        return true;
    }
    IVMDebug* debug = nullptr;
    int pauseAfter = 0;
    std::vector<int32_t> offsets;
};

TEST_F(VmDebugger, PauseStepAndResumeDriveTheDebugLoop) {
    ASSERT_TRUE(Load(kEndlessLoop, 7));
    auto* debug = static_cast<IVMDebug*>(vm().GetInterface(&IID_IVMDebug));
    ASSERT_NE(debug, nullptr);
    PausingTrace trace;
    trace.debug = debug;
    trace.pauseAfter = 100;
    static_cast<IVMSetTraceCallback*>(vm().GetInterface(&IID_IVMSetTraceCallback))->SetTraceCallback(&trace);
    // What the paused machine's pump sees, and what the debugger does then.
    std::vector<int32_t> pausedAt;
    std::vector<std::function<void()>> actions = {[&] { debug->Step(); }, [&] { debug->Step(); },
                                                  [&] { debug->Resume(); }};
    host.onPump = [&] {
        if (vm().IsRunning()) return true;
        pausedAt.push_back(debug->GetIP());
        if (pausedAt.size() > actions.size()) return false; // the host ends the run
        actions[pausedAt.size() - 1]();
        return true;
    };
    EXPECT_TRUE(vm().Run());
    // Paused after the first instruction, one instruction per step, then free running
    // until the trace paused it again.
    EXPECT_THAT(pausedAt, ElementsAre(10, 16, 10, 16));
    EXPECT_EQ(trace.offsets.size(), 100u);
}

TEST_F(VmDebugger, PauseDropsThePeekLockSoThePausedLoopStillPumps) {
    ASSERT_TRUE(Load(kEndlessLoop, 7));
    auto* debug = static_cast<IVMDebug*>(vm().GetInterface(&IID_IVMDebug));
    vm().PeekLock().Lock();
    debug->Pause();
    EXPECT_FALSE(vm().IsRunning());
    EXPECT_EQ(vm().PeekLockCount(), 0);
    debug->Step();
    debug->Resume();
    EXPECT_TRUE(vm().IsRunning());
    // Resume cleared the single step: the loop runs on until the host ends it.
    struct CountingTrace final : IVMTraceCallback {
        bool Trace(int32_t) override { return ++count > 0; }
        int count = 0;
    } trace;
    int pumps = 0;
    host.onPump = [&] { return ++pumps < 3; };
    static_cast<IVMSetTraceCallback*>(vm().GetInterface(&IID_IVMSetTraceCallback))->SetTraceCallback(&trace);
    EXPECT_TRUE(vm().Run());
    EXPECT_GT(trace.count, 60); // the loop pumps every 32nd instruction; the third pump ends it
}

// The channel: a debug-mode machine whose host may know a development window.
class VmOutputChannel : public VmDebugger {
  protected:
    void SetUp() override {
        VmDebugger::SetUp();
        runtime_.Set("XDG_RUNTIME_DIR", fixture.scratch.Path());
    }
    // Loads a program that outputs each text through system.Output, then exits.
    bool LoadOutputs(const std::vector<std::string>& texts, std::optional<uint32_t> debugKey) {
        std::string code;
        for (const std::string& text : texts)
            code += "S_PUSH \"" + text + "\"\nCALLSYS system.Output\nS_POP\n";
        return Load(".key 3\n" + MainProgram(code), debugKey);
    }
    std::string SocketPath() const { return fixture.scratch.Path("PentarVMOutput-2a"); }

    ScopedEnvironment runtime_;
};

TEST_F(VmOutputChannel, OutsideDebugModeNothingIsSent) {
    SocketListener listener(SocketPath(), SocketListener::Mode::Answer);
    host.window = reinterpret_cast<void*>(0x2A);
    ASSERT_TRUE(LoadOutputs({"hidden"}, 4));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(vm().Run());
    static_cast<IOutputIDE*>(vm().GetInterface(&IID_IOutputIDE))->Output("also hidden");
    host.window = nullptr;
    vm().OutputToIDE("hidden too");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_THAT(listener.Frames(), IsEmpty());
}

TEST_F(VmOutputChannel, WithoutADevelopmentWindowEachTextIsOneDebugOutputLine) {
    ASSERT_TRUE(LoadOutputs({"first", "\xE4\xBA\x8C"}, 3)); // the second in UTF-8 source, "二"
    testing::internal::CaptureStderr();
    EXPECT_TRUE(vm().Run());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "first\n\xE4\xBA\x8C\n");
    EXPECT_THAT(fixture.Stack(), IsEmpty()); // system.Output kept each page for S_POP
}

TEST_F(VmOutputChannel, AListeningWindowGetsEachTextAsOneFrame) {
    SocketListener listener(SocketPath(), SocketListener::Mode::Answer);
    host.window = reinterpret_cast<void*>(0x2A);
    ASSERT_TRUE(LoadOutputs({"ab", ""}, 3));
    EXPECT_TRUE(vm().Run());
    auto* channel = static_cast<IOutputIDE*>(vm().GetInterface(&IID_IOutputIDE));
    ASSERT_NE(channel, nullptr);
    channel->Output("\x93\xF1"); // CP932 bytes pass unchanged
    EXPECT_THAT(listener.WaitForFrames(3, 5s), ElementsAre(std::vector<uint8_t>{3, 0, 0, 0, 'a', 'b', 0},
                                                           std::vector<uint8_t>{1, 0, 0, 0, 0},
                                                           std::vector<uint8_t>{3, 0, 0, 0, 0x93, 0xF1, 0}));
}

TEST_F(VmOutputChannel, AWindowThatCannotBeReachedDropsTheTextAndTheRunGoesOn) {
    host.window = reinterpret_cast<void*>(0x2A);
    ASSERT_TRUE(LoadOutputs({"lost", "lost too"}, 3));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(vm().Run());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); // no fall-back to the debug output
    EXPECT_THAT(fixture.errors.Messages(), IsEmpty());
}

TEST_F(VmOutputChannel, AWindowThatNeverAnswersHoldsTheRunOnlyForTheBound) {
    SocketListener listener(SocketPath(), SocketListener::Mode::Silent);
    host.window = reinterpret_cast<void*>(0x2A);
    ASSERT_TRUE(LoadOutputs({"unanswered"}, 3));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(vm().Run());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_EQ(listener.Frames().size(), 1u);
}

} // namespace
