// What the VM's tests share: a fake host and a machine loaded from assembler source.
// The machine runs on a scratch folder and shows its errors in the recording dialog.
#pragma once

#include "AssembledCode.h"
#include "RecordingErrorView.h"
#include "TemporaryFolder.h"

#include "IDrumalIni.h"
#include "IMainSystem.h"
#include "IPentarPath.h"
#include "IReset.h"
#include "IShutdown.h"
#include "ITimer.h"
#include "IWinMsg.h"
#include "IWindow.h"
#include "PomelVM.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The message text of a system message as the log shows it: UTF-8.
std::string Utf8(std::string_view cp932);

// The host's services as the VM asks for them, each answering what the test sets.
class FakeHost final : public IMainSystem,
                       public IWinMsg2,
                       public IWindow,
                       public IShutdown,
                       public IReset,
                       public IPentarPath,
                       public IDrumalIni2 {
  public:
    void* GetInterface(const GUID* iid) override;

    bool PumpMessages() override { return ++pumps <= pumpsAllowed; }
    bool CanContinue() override { return true; }
    void* GetHWND() override { return nullptr; }
    IRect* GetRect() override { return nullptr; }
    void Shutdown() override { ++shutdowns; }
    void Reset() override { ++resets; }
    const char* GetGameFolder() override { return userFolder.c_str(); }
    const char* GetModuleFolder() override { return userFolder.c_str(); }
    const char* GetUserFolder() override { return userFolder.c_str(); }
    int32_t GetIniFileVersion() override { return 1; }
    int32_t GetViewWidth() override { return 800; }
    int32_t GetViewHeight() override { return 600; }
    const char* GetGameName() override { return gameName.c_str(); }
    const char* GetRegName() override { return "test"; }
    const char* GetCodeName() override { return codeName.c_str(); }
    const char* GetMainVM() override { return "Quennic"; }
    const char* GetDLLFolder() override { return "DLL"; }
    const char* GetLoadDLL(int32_t) override { return nullptr; }
    const char* GetSaveFolder() override { return "SaveData"; }

    bool withIni = true;
    int pumps = 0;
    int pumpsAllowed = 1 << 30;
    int shutdowns = 0;
    int resets = 0;
    std::string userFolder; // system form, ends in a backslash
    std::string gameName = "TestGame";
    std::string codeName;

    struct FakeTimer final : ITimer {
        void Reset() override {}
        uint32_t Get() override { return clock; }
        uint32_t clock = 1234;
    } timer;
};

// A machine with the fake host and the recording dialog, loaded from assembler source.
class VmFixture {
  public:
    VmFixture();
    // Assembles the source and runs IVM::Init; false when Init refuses.
    bool Load(const std::string& source);
    // Load, then IVM::Run.
    bool LoadAndRun(const std::string& source);
    // The operand stack after a run, bottom first.
    std::vector<int32_t> Stack();

    TemporaryFolder scratch{"vm"};
    FakeHost host;
    RecordingErrorView errors;
    std::unique_ptr<CPomelVM> vm;
};

// Wraps code lines into `main` (int main with locals l0..l7), followed by the exit.
std::string MainProgram(const std::string& code, const std::string& declarations = "");

// A recursive `int fib(int n)`, for programs that need real calls and returns.
inline constexpr char kFibFunction[] = R"(.function int fib
  .arg int n
  SH_IF_LOC_GE_IMM 0, 2, recurse
  SH_LOCALREF 0
  RETURN
recurse:
  SH_LOCALREF 0
  PUSH 1
  SUB
  CALLFUNC fib
  SH_LOCALREF 0
  PUSH 2
  SUB
  CALLFUNC fib
  ADD
  RETURN
.end
)";
