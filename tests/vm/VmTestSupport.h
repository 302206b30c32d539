// What the VM's tests share: a scratch folder, a fake host, a recording error dialog and a
// machine loaded from assembler source.
#pragma once

#include "ErrorDialog.h"
#include "IDrumalIni.h"
#include "IMainSystem.h"
#include "IPentarPath.h"
#include "IReset.h"
#include "IShutdown.h"
#include "ITimer.h"
#include "IWinMsg.h"
#include "IWindow.h"
#include "PomelVM.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A fresh folder below the test's working folder, removed with the object.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

std::vector<std::string> ReadLines(const std::filesystem::path& path);
// Assembles UTF-8 source into `file`, fails the test on an error.
void AssembleFile(const std::string& source, const std::filesystem::path& file);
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

// Records every dialog and answers from a queue (stop when it is empty).
class RecordingErrorView final : public IErrorDialogView {
  public:
    struct SAnswer {
        int result;
        bool skip;
    };
    void Run(CErrorDlg& dialog, void* ownerWindow) override;

    std::vector<CErrorDlg> shown;
    std::deque<SAnswer> answers;
    // The messages shown, in UTF-8.
    std::vector<std::string> Messages() const;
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

    ScratchFolder scratch;
    FakeHost host;
    RecordingErrorView errors;
    std::unique_ptr<CPomelVM> vm;
};

// Wraps code lines into `main` (int main with locals l0..l7), followed by the exit.
std::string MainProgram(const std::string& code, const std::string& declarations = "");
