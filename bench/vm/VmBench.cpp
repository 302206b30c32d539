// vm_bench: instructions per second of a tight loop and calls per second of fib(27), for
// the machine and for lua5.4 running the same programs, with the ratio.
#include "Assembler.h"
#include "FilePath.h"
#include "IDrumalIni.h"
#include "IMainSystem.h"
#include "IPentarPath.h"
#include "ITimer.h"
#include "IWinMsg.h"
#include "IWindow.h"
#include "Module.h"
#include "PomelVM.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int64_t kLoopIterations = 200'000'000;
constexpr int kFibArgument = 27;
constexpr int64_t kFibCalls = 635621; // calls of fib(27): 2 * fib(28) - 1

// Just enough host for Init and Run.
class BenchHost final : public IMainSystem,
                        public IWinMsg2,
                        public IWindow,
                        public IPentarPath,
                        public ITimer {
  public:
    void* GetInterface(const GUID* iid) override {
        if (*iid == IID_IWinMsg2) return static_cast<IWinMsg2*>(this);
        if (*iid == IID_IWindow) return static_cast<IWindow*>(this);
        if (*iid == IID_IPentarPath) return static_cast<IPentarPath*>(this);
        if (*iid == IID_ITimer) return static_cast<ITimer*>(this);
        return nullptr;
    }
    bool PumpMessages() override { return true; }
    bool CanContinue() override { return true; }
    void* GetHWND() override { return nullptr; }
    IRect* GetRect() override { return nullptr; }
    const char* GetGameFolder() override { return ""; }
    const char* GetModuleFolder() override { return ""; }
    const char* GetUserFolder() override { return ""; }
    void Reset() override {}
    uint32_t Get() override { return 0; }
};

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// Runs the assembled program (its code file is code.qvb in the current folder); seconds.
double RunMachine(const std::string& source) {
    std::vector<uint8_t> file;
    std::string error;
    if (!AssembleCodeFile(source, file, error)) {
        std::fprintf(stderr, "assembly failed: %s\n", error.c_str());
        std::exit(1);
    }
    std::ofstream("code.qvb", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), file.size());
    BenchHost host;
    auto vm = std::make_unique<CPomelVM>();
    if (!vm->Init(&host)) std::exit(1);
    const auto start = std::chrono::steady_clock::now();
    vm->Run();
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    vm->Release();
    return seconds;
}

// Runs a Lua script that prints its own elapsed seconds; negative when lua5.4 is missing.
double RunLua(const std::string& script) {
    std::ofstream("bench.lua") << script;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    char program[] = "lua5.4";
    char scriptName[] = "bench.lua";
    char* argv[] = {program, scriptName, nullptr};
    pid_t process = -1;
    const bool started = posix_spawnp(&process, program, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    if (!started || waitpid(process, &status, 0) != process || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::atof(output.c_str());
}

void Report(const char* what, const char* unit, double count, double machineSeconds, double luaSeconds) {
    const double machineRate = count / machineSeconds;
    std::printf("%-22s machine %10.1f M%s/s", what, machineRate / 1e6, unit);
    if (luaSeconds > 0) {
        const double luaRate = count / luaSeconds;
        std::printf("   lua5.4 %10.1f M%s/s   machine/lua %.2f", luaRate / 1e6, unit, machineRate / luaRate);
    } else {
        std::printf("   lua5.4 not available");
    }
    std::printf("\n");
}

} // namespace

// Without arguments both programs run; "loop" or "fib" runs one (for profiling).
int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    const char* bin = std::getenv("ORBISK_BIN_DIR");
    const std::string compression = std::string(bin ? bin : "bin") + "/Sablewick.so";
    if (!platform::LoadModule(platform::ToSystemPath(compression))) {
        std::fprintf(stderr, "cannot load %s (set ORBISK_BIN_DIR)\n", compression.c_str());
        return 1;
    }
    const fs::path folder = fs::temp_directory_path() / ("vm_bench_" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::current_path(folder);

    if (only.empty() || only == "loop") {
        const std::string count = std::to_string(kLoopIterations);
        const double loopMachine =
            RunMachine(".main main\n.function int main\n  .local int i\n  SH_LOCALASSIGN 0, 0\nloop:\n"
                       "  SH_LOCALINC 0\n  SH_IF_LOC_LT_IMM 0, " +
                       count +
                       ", loop\n"
                       "  PUSH 0\n  CALLSYS system.Exit\n.end\n");
        const double loopLua = RunLua("local t = os.clock()\nlocal i, n = 0, " + count +
                                      "\nwhile i < n do i = i + 1 end\nprint(os.clock() - t)\n");
        // Two machine instructions per iteration (SH_LOCALINC, SH_IF_LOC_LT_IMM); the two
        // programs are compared by iterations, since Lua needs other instructions for them.
        std::printf("tight loop: %lld iterations, machine %.1f M instructions/s\n",
                    static_cast<long long>(kLoopIterations), 2.0 * kLoopIterations / loopMachine / 1e6);
        Report("loop iterations", "iter", static_cast<double>(kLoopIterations), loopMachine, loopLua);
    }
    if (only.empty() || only == "fib") {
        const std::string fib = R"(
.main main
.function int fib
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
.function int main
  PUSH )" + std::to_string(kFibArgument) +
                                R"(
  CALLFUNC fib
  PUSH 0
  CALLSYS system.Exit
.end
)";
        const double fibMachine = RunMachine(fib);
        const double fibLua =
            RunLua("local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
                   "local t = os.clock()\nfib(" +
                   std::to_string(kFibArgument) + ")\nprint(os.clock() - t)\n");
        std::printf("fib(%d): %lld calls\n", kFibArgument, static_cast<long long>(kFibCalls));
        Report("fib calls", "call", static_cast<double>(kFibCalls), fibMachine, fibLua);
    }

    std::error_code ignored;
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder, ignored);
    return 0;
}
