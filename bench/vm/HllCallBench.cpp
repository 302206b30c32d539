// hll_call_bench: one CALLHLL of a three-int no-op export, beside the same export called
// straight through a function pointer (the limit) and beside lua5.4 calling a C function
// of three integers registered in its state. Each times a loop of kCalls calls with one
// monotonic clock, in this process, best of kRuns; the ratios are printed.
#include "Assembler.h"
#include "FilePath.h"
#include "Module.h"
#include "PomelVM.h"

#include <lua5.4/lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Compares three ways of calling one empty export. Each Run function returns the seconds for
// kCalls calls or -1 on failure, BestOf passes a -1 on, and main checks all three before it
// prints. main has to prepare two things first: the pointer direct, which both RunDirect and
// LuaNoop3 call, and code.qvb in the current folder, which RunMachine opens by its bare name.
constexpr int kRuns = 5;
constexpr int kCalls = 5'000'000;

// best = -1 means no run yet. One failed run fails the whole series; otherwise the shortest time
// wins, since other load on the machine can only lengthen a run.
double BestOf(const std::function<double()>& run) {
    double best = -1;
    for (int i = 0; i < kRuns; ++i) {
        const double seconds = run();
        if (seconds < 0) return -1;
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The loop tests at the bottom: i starts at 0, and the jump is taken while the raised i is below
// kCalls, so the body runs exactly 5000000 times. The three pushes, the increment and the compare
// are part of the measured time.
const std::string kProgram = R"(
.main main
.library HllBench
  .hllfunc void Noop3 (int a, int b, int c)
.end
.function void main
  .local int i
  SH_LOCALASSIGN 0, 0
loop:
  PUSH 1
  PUSH 2
  PUSH 3
  CALLHLL HllBench, Noop3
  SH_LOCALINC 0
  SH_IF_LOC_LT_IMM 0, )" + std::to_string(kCalls) + R"(, loop
  RETURN
.end
)";

// Makes a new VM for each run; loading and starting stay outside the clock.
double RunMachine() {
    CPomelVM vm;
    if (!vm.LoadCode("code.qvb") || !vm.StartProgram()) return -1;
    const auto start = Clock::now();
    vm.RunInstructions(true);
    return Since(start);
}

using Noop3Function = void (*)(int32_t, int32_t, int32_t);
Noop3Function direct = nullptr;

double RunDirect() {
    // The pointer itself is volatile, so it is read again for each call and the compiler cannot
    // assume the target and drop the empty calls.
    Noop3Function volatile call = direct;
    const auto start = Clock::now();
    for (int i = 0; i < kCalls; ++i) call(1, 2, 3);
    return Since(start);
}

// Lua's arguments sit at stack places 1 to 3, and returning 0 means no results. It calls the same
// export as the other two, so only the way there differs.
int LuaNoop3(lua_State* state) {
    direct(static_cast<int32_t>(lua_tointeger(state, 1)), static_cast<int32_t>(lua_tointeger(state, 2)),
           static_cast<int32_t>(lua_tointeger(state, 3)));
    return 0;
}

double RunLua() {
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    lua_register(state, "noop3", LuaNoop3);
    // The local f spares a lookup of the global name in each turn of the loop.
    const std::string script =
        "local f = noop3\nfor i = 1, " + std::to_string(kCalls) + " do f(1, 2, 3) end\n";
    // The comma closes the state first and then yields -1.
    if (luaL_loadstring(state, script.c_str()) != LUA_OK) return lua_close(state), -1;
    const auto start = Clock::now();
    const bool ran = lua_pcall(state, 0, 0, 0) == LUA_OK;
    // Taken before lua_close, so tearing down the state is not counted, just as parsing was done
    // before the clock started.
    const double seconds = Since(start);
    lua_close(state);
    return ran ? seconds : -1;
}

} // namespace

int main() {
    // The machine shows a box when main ends: answered without a window.
    setenv("ORBISK_HEADLESS", "1", 0);
    const char* bin = std::getenv("ORBISK_BIN_DIR");
    const std::string compression = std::string(bin ? bin : "bin") + "/Sablewick.so";
    if (!platform::LoadModule(platform::ToSystemPath(compression))) {
        std::fprintf(stderr, "cannot load %s (set ORBISK_BIN_DIR)\n", compression.c_str());
        return 1;
    }
    platform::ModuleHandle library = platform::LoadModule(HLL_BENCH_LIBRARY);
    direct = library ? reinterpret_cast<Noop3Function>(platform::FindExport(library, "Noop3")) : nullptr;
    if (!direct) {
        std::fprintf(stderr, "cannot load %s\n", HLL_BENCH_LIBRARY);
        return 1;
    }
    const fs::path folder = fs::temp_directory_path() / ("hll_call_bench_" + std::to_string(getpid()));
    fs::create_directories(folder);
    // RunMachine needs this folder as the current one. The change comes after both modules are
    // loaded, because the fallback path "bin" is relative to the folder the program was started
    // in.
    fs::current_path(folder);
    std::vector<uint8_t> file;
    std::string error;
    if (!AssembleCodeFile(kProgram, file, error)) {
        std::fprintf(stderr, "assembly failed: %s\n", error.c_str());
        return 1;
    }
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // first run opens it.
    std::ofstream("code.qvb", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());

    const double machine = BestOf(RunMachine);
    const double straight = BestOf(RunDirect);
    const double lua = BestOf(RunLua);
    std::error_code ignored;
    // Steps out first, so that the process is not left in a folder that no longer exists.
    fs::current_path(folder.parent_path());
    fs::remove_all(folder, ignored);
    if (machine < 0 || straight < 0 || lua < 0) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    // Nanoseconds for one call: 0.05 s over 5000000 calls is 10 ns.
    auto perCall = [](double seconds) { return seconds / kCalls * 1e9; };
    std::printf("%d calls of a three-int no-op, loop included, best of %d runs, one monotonic clock\n", kCalls, kRuns);
    std::printf("CALLHLL        %8.2f ns/call\n", perCall(machine));
    std::printf("direct pointer %8.2f ns/call  (CALLHLL / direct: %.2f)\n", perCall(straight), machine / straight);
    std::printf("lua5.4 C call  %8.2f ns/call  (lua5.4 / CALLHLL: %.2f, above 1 the machine is faster)\n",
                perCall(lua), lua / machine);
    return 0;
}
