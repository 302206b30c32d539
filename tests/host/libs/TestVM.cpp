// A VM library for the host's tests. HOST_TEST_VM picks what it does:
//   end (default)  Init and Run succeed; Run returns at once, ending the game.
//   restart:N      the first N runs ask for a restart (twice each: the second must
//                  change nothing) before they return.
//   vanish:N       as restart:N, and each run first deletes the file HOST_TEST_VANISH,
//                  so that the reload fails.
//   hold           Run waits until the file HOST_TEST_RELEASE exists.
//   initfail       Init shows a box through the host and returns false.
//   nullentry      the export "GetInterface" answers null.
// Every step is written to the trace file.
#include "IMainSystem.h"
#include "IMsgBox.h"
#include "IReset.h"
#include "ISetCallback.h"
#include "IVM.h"
#include "TraceLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

const char* Mode() {
    const char* mode = std::getenv("HOST_TEST_VM");
    return mode ? mode : "end";
}

bool ModeIs(const char* name) {
    return std::strncmp(Mode(), name, std::strlen(name)) == 0;
}

// The N of "restart:N" or "vanish:N".
int RestartsWanted() {
    const char* colon = std::strchr(Mode(), ':');
    return colon ? std::atoi(colon + 1) : 0;
}

// Runs are counted in the environment, which outlives every reload of this library.
int NextRunNumber() {
    const char* done = std::getenv("HOST_TEST_VM_RUNS");
    int run = (done ? std::atoi(done) : 0) + 1;
    char text[16];
    std::snprintf(text, sizeof text, "%d", run);
    setenv("HOST_TEST_VM_RUNS", text, 1);
    return run;
}

void WaitForFile(const char* path) {
    timespec pause{0, 10 * 1000 * 1000};
    for (int i = 0; path && i < 6000 && access(path, F_OK) != 0; ++i)
        nanosleep(&pause, nullptr);
}

// Registered with the host's ISetCallback; records the release that follows each run.
class RunCallback : public IInterface {
  public:
    int32_t AddRef() override { return 1; }
    int32_t Release() override {
        AppendTraceLine("HOST_TEST_TRACE", "callback release");
        return 0;
    }
};

class TestVM : public IVM, public IVMDebugMode {
  public:
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 0; }

    bool Init(IMainSystem* host) override {
        host_ = host;
        bool answersSelf = host->GetInterface(&IID_IVM) == static_cast<IVM*>(this);
        AppendTraceLine("HOST_TEST_TRACE", "vm init %p self=%d", static_cast<void*>(host),
                        answersSelf ? 1 : 0);
        if (ModeIs("initfail")) {
            if (auto* box = static_cast<IMsgBox*>(host->GetInterface(&IID_IMsgBox)))
                box->MsgBox("test VM refused Init");
            return false;
        }
        if (auto* callbacks = static_cast<ISetCallback*>(host->GetInterface(&IID_ISetCallback)))
            callbacks->SetCallback(&callback_);
        return true;
    }

    bool Run() override {
        int run = NextRunNumber();
        AppendTraceLine("HOST_TEST_TRACE", "vm run %d", run);
        if (ModeIs("hold")) WaitForFile(std::getenv("HOST_TEST_RELEASE"));
        if (ModeIs("vanish") && std::getenv("HOST_TEST_VANISH")) unlink(std::getenv("HOST_TEST_VANISH"));
        if ((ModeIs("restart") || ModeIs("vanish")) && run <= RestartsWanted()) {
            auto* reset = static_cast<IReset2*>(host_->GetInterface(&IID_IReset2));
            reset->Reset();
            reset->Reset();
            AppendTraceLine("HOST_TEST_TRACE", "vm asked restart once=%d", reset->IsResetOnce() ? 1 : 0);
        }
        return true;
    }

    void* GetInterface(const GUID* iid) override {
        return iid && IsEqualGuid(*iid, IID_IVMDebugMode) ? static_cast<IVMDebugMode*>(this) : nullptr;
    }
    int32_t Reserved(int32_t) override { return 0; }
    bool IsDebugMode() override { return false; }

  private:
    IMainSystem* host_ = nullptr;
    RunCallback callback_;
};

TestVM vm;
int loads = 0;

__attribute__((constructor)) void OnLoad() {
    AppendTraceLine("HOST_TEST_TRACE", "vm load %d", ++loads);
}
__attribute__((destructor)) void OnUnload() {
    AppendTraceLine("HOST_TEST_TRACE", "vm unload");
}

} // namespace

ORBISK_EXPORT IVM* GetInterface() {
    return ModeIs("nullentry") ? nullptr : static_cast<IVM*>(&vm);
}
