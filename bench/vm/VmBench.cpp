// vm_bench: the machine beside lua5.4 on the same programs (fib(32), a counting loop, a
// method-call loop, recursion to depth 200, string concatenation, the string format operator,
// and sorts of an int array by the built-in order and by a comparison function). Both are
// timed the same way, from outside, with one monotonic clock: the machine from Init to the
// end of Run, lua5.4 from its start to its exit; each program runs five times on each, the
// runs of the two taking turns (so that both meet the same load from the rest of the
// machine), and the best time of each counts. Then the call profiler's cost: fib(27) with
// profiling off and on, beside two reads of its counter per call, the least that counting a
// call can cost.
#include "Assembler.h"
#include "BenchVmHost.h"
#include "BestTime.h"
#include "FilePath.h"
#include "IDrumalIni.h"
#include "Module.h"
#include "PomelVM.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 5;

// Assembles the program into code.qvb in the current folder.
void WriteCodeFile(const std::string& source) {
    std::vector<uint8_t> file;
    std::string error;
    if (!AssembleCodeFile(source, file, error)) {
        std::fprintf(stderr, "assembly failed: %s\n", error.c_str());
        std::exit(1);
    }
    std::ofstream("code.qvb", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
}

// One run of code.qvb: Init (which loads it), `beforeRun` when given, and Run; seconds.
double RunMachine(const std::function<void(CPomelVM&)>& beforeRun = {}) {
    BenchVmHost host;
    auto vm = std::make_unique<CPomelVM>();
    const auto start = BenchClock::now();
    if (!vm->Init(&host)) std::exit(1);
    if (beforeRun) beforeRun(*vm);
    vm->Run();
    const double seconds = SecondsSince(start);
    vm->Release();
    return seconds;
}

// One run of bench.lua by lua5.4, from its start to its exit; negative when it cannot run.
double RunLua() {
    char program[] = "lua5.4";
    char scriptName[] = "bench.lua";
    char* argv[] = {program, scriptName, nullptr};
    pid_t process = -1;
    const auto start = BenchClock::now();
    if (posix_spawnp(&process, program, nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    if (waitpid(process, &status, 0) != process || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return SecondsSince(start);
}

struct SWorkload {
    const char* name;   // also the command-line word that runs it alone
    const char* unit;   // what `count` counts
    double count;
    std::string machine; // assembler source; it ends with system.Exit
    std::string lua;
};

// Wraps a loop body into main: `body` runs `times` times, counted in local 0.
std::string MachineLoop(const std::string& declarations, const std::string& locals, const std::string& setup,
                        const std::string& body, int64_t times) {
    return ".main main\n" + declarations + ".function int main\n  .local int i\n" + locals + setup +
           "  SH_LOCALASSIGN 0, 0\nloop:\n" + body + "  SH_LOCALINC 0\n  SH_IF_LOC_LT_IMM 0, " +
           std::to_string(times) + ", loop\n  PUSH 0\n  CALLSYS system.Exit\n.end\n";
}

// main computes fib(n) by the recursive definition.
std::string FibProgram(int n) {
    return R"(.main main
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
  PUSH )" + std::to_string(n) +
           "\n  CALLFUNC fib\n  PUSH 0\n  CALLSYS system.Exit\n.end\n";
}

std::vector<SWorkload> Workloads() {
    constexpr int kFib = 32;
    constexpr double kFibCalls = 7049155; // calls of fib(32): 2 * fib(33) - 1
    constexpr int64_t kLoop = 200'000'000;
    constexpr int64_t kMethodCalls = 20'000'000;
    constexpr int kDepth = 200;
    constexpr int64_t kDescents = 50'000;
    const std::string point = R"(.struct P
  .member int v
.end
.function void P@add
  PUSHSTRUCTPAGE
  PUSH 0
  INC
  RETURN
.end
)";
    const std::string down = R"(.function int down
  .arg int n
  SH_IF_LOC_GT_IMM 0, 0, deeper
  PUSH 0
  RETURN
deeper:
  SH_LOCALREF 0
  PUSH 1
  SUB
  CALLFUNC down
  PUSH 1
  ADD
  RETURN
.end
)";
    constexpr int64_t kPieces = 100'000;
    constexpr int64_t kFormats = 1'000'000;
    constexpr int64_t kSorted = 100'000;
    // kSorted ints scattered over [0, 100003), pushed one at a time, then sorted.
    auto sortProgram = [&](bool comparator) {
        return std::string(".main main\n.function void none\n  RETURN\n.end\n"
                           ".function int ascending\n  .arg int a\n  .arg int b\n  SH_LOCALREF 0\n"
                           "  SH_LOCALREF 1\n  SUB\n  RETURN\n.end\n"
                           ".function int main\n  .local int i\n  .local array_int a dims=1\n"
                           "  SH_LOCALASSIGN 0, 0\nfill:\n  PUSHLOCALPAGE\n  PUSH 1\n  SH_LOCALREF 0\n"
                           "  PUSH 7919\n  MUL\n  PUSH 100003\n  MOD\n  A_PUSHBACK\n  SH_LOCALINC 0\n"
                           "  SH_IF_LOC_LT_IMM 0, ") +
               std::to_string(kSorted) + ", fill\n  PUSHLOCALPAGE\n  PUSH 1\n  PUSH " + (comparator ? "1" : "0") +
               "\n  A_SORT\n  PUSH 0\n  CALLSYS system.Exit\n.end\n";
    };
    const std::string luaFill = "local a = {}\nfor i = 0, " + std::to_string(kSorted - 1) +
                                " do a[#a + 1] = i * 7919 % 100003 end\n";
    return {
        {"fib", "call", kFibCalls, FibProgram(kFib),
         "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\nfib(" +
             std::to_string(kFib) + ")\n"},
        {"loop", "iter", static_cast<double>(kLoop), MachineLoop("", "", "", "", kLoop),
         "local i, n = 0, " + std::to_string(kLoop) + "\nwhile i < n do i = i + 1 end\n"},
        {"method", "call", static_cast<double>(kMethodCalls),
         MachineLoop(point, "  .local struct o struct=P\n", "  SH_LOCALCREATE 1, 0\n",
                     "  SH_LOCALREF 1\n  CALLMETHOD P@add\n", kMethodCalls),
         "local P = {}\nP.__index = P\nfunction P:add() self.v = self.v + 1 end\n"
         "local o = setmetatable({v = 0}, P)\nlocal i, n = 0, " +
             std::to_string(kMethodCalls) + "\nwhile i < n do o:add() i = i + 1 end\n"},
        {"depth", "call", static_cast<double>(kDescents * (kDepth + 1)),
         MachineLoop(down, "", "", "  PUSH " + std::to_string(kDepth) + "\n  CALLFUNC down\n  POP\n", kDescents),
         "local function down(n) if n > 0 then return down(n - 1) + 1 end return 0 end\nlocal i, n = 0, " +
             std::to_string(kDescents) + "\nwhile i < n do down(" + std::to_string(kDepth) + ") i = i + 1 end\n"},
        {"concat", "piece", static_cast<double>(kPieces),
         MachineLoop("", "  .local string s\n", "", "  SH_LOCALREF 1\n  S_PUSH \"ab\"\n  S_PLUSA2\n  S_POP\n", kPieces),
         "local s = \"\"\nfor i = 1, " + std::to_string(kPieces) + " do s = s .. \"ab\" end\n"},
        {"format", "call", static_cast<double>(kFormats),
         MachineLoop("", "", "", "  S_PUSH \"%d\"\n  SH_LOCALREF 0\n  PUSH 2\n  S_MOD\n  S_POP\n", kFormats),
         "local format = string.format\nfor i = 1, " + std::to_string(kFormats) +
             " do local s = format(\"%d\", i) end\n"},
        {"sort", "elem", static_cast<double>(kSorted), sortProgram(false), luaFill + "table.sort(a)\n"},
        {"sortcmp", "elem", static_cast<double>(kSorted), sortProgram(true),
         luaFill + "table.sort(a, function(x, y) return x < y end)\n"},
    };
}

void Report(const SWorkload& workload, double machineSeconds, double luaSeconds) {
    const double machineRate = workload.count / machineSeconds;
    std::printf("%-7s machine %8.3f s %9.1f M%s/s", workload.name, machineSeconds, machineRate / 1e6,
                workload.unit);
    if (luaSeconds > 0)
        std::printf("   lua5.4 %8.3f s %9.1f M%s/s   ratio %.2f", luaSeconds, workload.count / luaSeconds / 1e6,
                    workload.unit, luaSeconds / machineSeconds);
    else
        std::printf("   lua5.4 not available");
    std::printf("\n");
}

// fib(27) with the profiler off and on (prepared and started as Scroll Lock would start
// it), and the limit: two counter reads per call.
void ReportProfiler() {
    constexpr double kCalls = 635621; // calls of fib(27): 2 * fib(28) - 1
    WriteCodeFile(FibProgram(27));
    const auto [off, on] = BestOfRunsByTurns(
        kRuns, [] { return RunMachine(); },
        [] {
            return RunMachine([](CPomelVM& vm) {
                vm.Profiler().Prepare(vm.Image());
                vm.StartProfiling();
            });
        });
    IProfileCounter& counter = MonotonicProfileCounter();
    volatile int64_t sink = 0;
    const double twoReads = BestSecondsPerCall([&] { sink = sink + counter.Read() + counter.Read(); });
    const double onCost = (on - off) / kCalls;
    std::printf("profile fib(27) off %9.1f Mcall/s   on %9.1f Mcall/s   on-cost %6.1f ns/call   "
                "two counter reads %6.1f ns   on-cost / limit %.2f\n",
                kCalls / off / 1e6, kCalls / on / 1e6, onCost * 1e9, twoReads * 1e9, onCost / twoReads);
}

} // namespace

// Without arguments every workload runs beside lua5.4, then the profiler's cost; a
// workload's name runs only the machine on it, once (for profiling), and "profile" only the
// profiler's cost. The ratio is lua5.4's time over the machine's: above 1 the machine is faster.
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

    std::printf("best of %d runs, taking turns, one monotonic clock, whole runs of both\n", kRuns);
    for (const SWorkload& workload : Workloads()) {
        if (!only.empty() && only != workload.name) continue;
        WriteCodeFile(workload.machine);
        std::ofstream("bench.lua") << workload.lua;
        if (!only.empty()) {
            Report(workload, RunMachine(), -1);
            continue;
        }
        const auto [machine, lua] = BestOfRunsByTurns(
            kRuns, [] { return RunMachine(); }, RunLua);
        Report(workload, machine, lua);
    }
    if (only.empty() || only == "profile") ReportProfiler();

    std::error_code ignored;
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder, ignored);
    return 0;
}
