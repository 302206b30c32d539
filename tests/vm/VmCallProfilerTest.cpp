// The call profiler: its report from counters the tests set, and the machine's calls
// counted while Scroll Lock is toggled on, in debug mode only.
#include "VmTestSupport.h"

#include "DebugFileBytes.h"
#include "FileContents.h"
#include "ScopedEnvironment.h"

#include "Encoding.h"
#include "FilePath.h"
#include "Module.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

// A counter in milliseconds that the test sets; each read adds `step`.
struct ManualCounter final : IProfileCounter {
    int64_t Read() override {
        const int64_t value = now;
        now += step;
        return value;
    }
    uint64_t Frequency() override { return 1000; }
    int64_t now = 0;
    int64_t step = 0;
};

// The report's lines, UTF-8, without their CR LF; a line that does not end in CR LF is
// kept whole, so that it fails the comparison.
std::vector<std::string> ReportLines(const std::string& cp932) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < cp932.size()) {
        const size_t end = cp932.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(Utf8(cp932.substr(start)));
            break;
        }
        lines.push_back(Utf8(cp932.substr(start, end - start)));
        start = end + 2;
    }
    return lines;
}

// The image the profiler's records are made from: functions "f" and one without a name,
// a library "Lib" with an export "Named" and one without a name.
const char* const kNamesProgram = R"(.main main
.library Lib
  .hllfunc void Named (int a)
  .hllfunc void "" (int a)
.end
.function void f
  RETURN
.end
.function void ""
  RETURN
.end
.function int main
  PUSH 0
  CALLSYS system.Exit
.end
)";

class CallProfilerReport : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fixture_.Load(kNamesProgram));
        profiler_.SetCounter(&counter_);
    }
    // Calibrated with `overhead` counts per read; the counter then stands still at 0.
    void Prepare(int64_t overhead = 0) {
        counter_.step = overhead;
        profiler_.Prepare(fixture_.vm->Image());
        counter_.step = 0;
        counter_.now = 0;
    }
    // One call of `function` lasting `counts`.
    void Call(int32_t function, int64_t counts) {
        profiler_.EnterFunction(function);
        counter_.now += counts;
        profiler_.LeaveFunction(function);
    }

    VmFixture fixture_;
    ManualCounter counter_;
    CCallProfiler profiler_;
};

TEST_F(CallProfilerReport, ThreeCallsOfTwoMillisecondsInTenShowSixAndTheirShare) {
    Prepare();
    profiler_.Start();
    for (int i = 0; i < 3; ++i)
        Call(0, 2);
    counter_.now = 10;
    profiler_.Stop();
    // Function 1 was never called: it is not listed.
    EXPECT_EQ(profiler_.Report(),
              platform::Utf8ToCp932("総時間リスト\r\n総時間 = 10 ms\r\n\r\n"
                                    "           6 ms |  60% |         2000 μs/回 | f\r\n"));
}

TEST_F(CallProfilerReport, RecordsAreNamedAfterTheirFunctionsAndLibraries) {
    Prepare();
    profiler_.Start();
    Call(1, 4);
    profiler_.EnterLibraryFunction(0, 0);
    counter_.now += 3;
    profiler_.LeaveLibraryFunction(0, 0);
    Call(0, 1);
    profiler_.EnterLibraryFunction(1, 0);
    profiler_.LeaveLibraryFunction(1, 0);
    counter_.now = 100;
    profiler_.Stop();
    // Largest first; the names that are missing are made from the numbers.
    EXPECT_THAT(ReportLines(profiler_.Report()),
                ElementsAre("総時間リスト", "総時間 = 100 ms", "",
                            "           4 ms |   4% |         4000 μs/回 | 関数<1>",
                            "           3 ms |   3% |         3000 μs/回 | Lib.Named",
                            "           1 ms |   1% |         1000 μs/回 | f",
                            "           0 ms |   0% |            0 μs/回 | HLL<0,1>"));
}

struct SReportCase {
    const char* name;
    int64_t overhead; // counts per counter read at calibration
    int64_t step;     // counts per read while measuring
    int64_t duration; // of the one call of f
    int64_t elapsed;  // of the measurement
    const char* line; // f's line
};

void PrintTo(const SReportCase& test, std::ostream* out) {
    *out << test.name;
}

class CallProfilerReportLines : public CallProfilerReport, public testing::WithParamInterface<SReportCase> {};

TEST_P(CallProfilerReportLines, ShowTheCallOfF) {
    const SReportCase& test = GetParam();
    Prepare(test.overhead);
    profiler_.Start();
    counter_.step = test.step;
    Call(0, test.duration);
    counter_.step = 0;
    counter_.now = test.elapsed;
    profiler_.Stop();
    const std::vector<std::string> lines = ReportLines(profiler_.Report());
    ASSERT_EQ(lines.size(), 4u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[1], "総時間 = " + std::to_string(test.elapsed) + " ms");
    EXPECT_EQ(lines[3], test.line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallProfilerReportLines,
    testing::Values(
        // Under a millisecond of measurement there is no share: 0 %.
        SReportCase{"ElapsedZero", 0, 0, 0, 0, "           0 ms |   0% |            0 μs/回 | f"},
        // The counter's cost measured at calibration is taken off, but never below zero.
        SReportCase{"OverheadAboveTheCall", 5, 1, 0, 10, "           0 ms |   0% |            0 μs/回 | f"},
        SReportCase{"OverheadTakenOff", 5, 1, 20, 100, "          16 ms |  16% |        16000 μs/回 | f"},
        // One call of 35.8 minutes: its microseconds pass 2^31 and are printed whole.
        SReportCase{"SixtyFourBitValues", 0, 0, 2148000, 2148000,
                    "     2148000 ms | 100% |   2148000000 μs/回 | f"}),
    [](const testing::TestParamInfo<SReportCase>& info) { return info.param.name; });

TEST_F(CallProfilerReport, ALeaveWithoutItsEntryAddsNothingAndRecursionCountsInnerTime) {
    Prepare();
    profiler_.Start();
    // Left after the start, entered before it: no start to measure from.
    counter_.now = 50;
    profiler_.LeaveFunction(0);
    // f inside f: the outer call lasts 5, the inner 3 of them.
    profiler_.EnterFunction(0);
    counter_.now += 1;
    Call(0, 3);
    counter_.now += 1;
    profiler_.LeaveFunction(0);
    // A library index or function number without a record is ignored.
    profiler_.EnterFunction(99);
    profiler_.LeaveFunction(-1);
    profiler_.EnterLibraryFunction(5, 0);
    profiler_.LeaveLibraryFunction(0, 5);
    counter_.now = 100;
    profiler_.Stop();
    EXPECT_THAT(ReportLines(profiler_.Report()),
                ElementsAre("総時間リスト", "総時間 = 100 ms", "",
                            "           8 ms |   8% |         4000 μs/回 | f"));
}

TEST_F(CallProfilerReport, TheReportIsWrittenAsItIsAndAFailedWriteSaysSo) {
    Prepare();
    profiler_.Start();
    Call(0, 2);
    counter_.now = 4;
    profiler_.Stop();
    const std::string path = fixture_.scratch.Path("CallFuncProfile.txt");
    ASSERT_TRUE(profiler_.WriteReport(platform::ToSystemPath(path).c_str()));
    EXPECT_EQ(ReadFileBytes(path), profiler_.Report());
    EXPECT_FALSE(
        profiler_.WriteReport(platform::ToSystemPath(fixture_.scratch.Path("missing/x.txt")).c_str()));
}

// The machine in debug mode (key 7, the debug file in the scratch folder, its current
// folder), its counter the program's own clock: global 0 in milliseconds. Scroll Lock is
// on before the run; the program turns it off through the test library. The desktop
// opener is a stub on the PATH that notes what it was given.
class VmCallProfiler : public testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_NE(platform::LoadModule(PROFILER_TEST_LIBRARY), nullptr); }

    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(fixture_.scratch.Path());
        fixture_.scratch.WriteFile("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" +
                                                       fixture_.scratch.Path("opening") + "' && mv '" +
                                                       fixture_.scratch.Path("opening") + "' '" +
                                                       fixture_.scratch.Path("opened.txt") + "'\n");
        fs::permissions(fixture_.scratch.Path("bin/xdg-open"), fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        environment_.Set("PATH", fixture_.scratch.Path("bin") + ":" + (path ? path : "/usr/bin:/bin"));
        SDL_SetModState(KMOD_SCROLL);
        fixture_.vm->Profiler().SetCounter(&clock_);
    }
    void TearDown() override {
        SDL_SetModState(KMOD_NONE);
        fs::current_path(previous_);
    }

    void WriteDebugFile() { WriteFileBytes("debug.qzd", DebugFileBytes("QDBG", 2, "KEYC", 7)); }

    // The program: the declarations below, `functions`, and main running `code` (a local
    // array a of ints is there) and then ending the measurement.
    static std::string Program(const std::string& functions, const std::string& code) {
        return R"(.key 7
.main main
.msgfunc show
.onjump jumped
.global int now
.message "text"
.struct Box constructor=Box@0 destructor=Box@1
  .member int v
.end
.library ProfilerTest
  .hllfunc void SetScrollLock (int on)
.end
.function void Box@0
  RETURN
.end
.function void Box@1
  RETURN
.end
.function void show
  .arg int number
  .arg int count
  .arg string text
  RETURN
.end
.function void jumped
  .arg int value
  RETURN
.end
.function int before
  .arg int a
  .arg int b
  SH_LOCALREF 0
  SH_LOCALREF 1
  SUB
  RETURN
.end
)" + functions +
               ".function int main\n  .local array_int a dims=1\n" + code +
               "  PUSH 0\n  CALLHLL ProfilerTest, SetScrollLock\n  CALLSYS system.Peek\n"
               "  PUSH 0\n  CALLSYS system.Exit\n.end\n";
    }

    std::string ReportPath() const { return fixture_.scratch.Path("SaveData/CallFuncProfile.txt"); }

    // Reads global 0 while there are globals.
    struct ProgramClock final : IProfileCounter {
        explicit ProgramClock(CPomelVM& vm) : vm(vm) {}
        int64_t Read() override {
            const CMemoryFrame* globals = vm.GlobalFrame();
            return globals && globals->SlotCount() > 0 ? globals->Slots()[0] : 0;
        }
        uint64_t Frequency() override { return 1000; }
        CPomelVM& vm;
    };

    VmFixture fixture_;
    ProgramClock clock_{*fixture_.vm};
    ScopedEnvironment environment_;
    fs::path previous_;
};

// One millisecond passes.
const char* const kTick = "  PUSHGLOBALPAGE\n  PUSH 0\n  INC\n";

std::string Ticks(int count) {
    std::string ticks;
    for (int i = 0; i < count; ++i)
        ticks += kTick;
    return ticks;
}

struct SProgramCase {
    const char* name;
    std::string functions;
    std::string code;
    std::vector<std::string> lines; // of the report, UTF-8
};

void PrintTo(const SProgramCase& test, std::ostream* out) {
    *out << test.name;
}

class VmCallProfilerPrograms : public VmCallProfiler, public testing::WithParamInterface<SProgramCase> {};

TEST_P(VmCallProfilerPrograms, ReportWhatRanWhileScrollLockWasOn) {
    const SProgramCase& test = GetParam();
    WriteDebugFile();
    ASSERT_FALSE(fs::exists(fixture_.scratch.Path("SaveData")));
    ASSERT_TRUE(fixture_.Load(Program(test.functions, test.code)));
    fixture_.vm->Run();
    EXPECT_THAT(fixture_.errors.Messages(), IsEmpty());
    EXPECT_FALSE(fixture_.vm->Profiling());
    // The save folder is made for the report, which the desktop is asked to open.
    EXPECT_THAT(ReportLines(ReadFileBytes(ReportPath())), testing::ElementsAreArray(test.lines));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(fixture_.scratch.Path("opened.txt")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_THAT(ReadFileLines(fixture_.scratch.Path("opened.txt")), ElementsAre(ReportPath()));
}

const char* const kLibraryLine = "           0 ms |   0% |            0 μs/回 | ProfilerTest.SetScrollLock";

INSTANTIATE_TEST_SUITE_P(
    Cases, VmCallProfilerPrograms,
    testing::Values(
        // Calls, method calls, constructors and destructors, and library calls count;
        // the message, on-jump and comparison calls the machine makes itself do not. The
        // measurement starts at the first system.Peek, Scroll Lock being on before it. The
        // array is sorted by function 4, before.
        SProgramCase{"CallsTheProgramMakes",
                     ".function void f\n" + Ticks(2) +
                         "  RETURN\n.end\n"
                         ".function void Box@touch\n  RETURN\n.end\n",
                     "  CALLSYS system.Peek\n  CALLFUNC f\n  CALLFUNC f\n  CALLFUNC f\n  MSG \"text\"\n"
                     "  PUSH 5\n  CALLONJUMP\n"
                     "  PUSHLOCALPAGE\n  PUSH 0\n  PUSH 2\n  A_PUSHBACK\n"
                     "  PUSHLOCALPAGE\n  PUSH 0\n  PUSH 1\n  A_PUSHBACK\n"
                     "  PUSHLOCALPAGE\n  PUSH 0\n  PUSH 4\n  A_SORT\n"
                     "  PUSH 0\n  NEW\n  DUP\n  CALLMETHOD Box@touch\n  DELETE\n" +
                         Ticks(4),
                     {"総時間リスト", "総時間 = 10 ms", "", "           6 ms |  60% |         2000 μs/回 | f",
                      "           0 ms |   0% |            0 μs/回 | Box@0",
                      "           0 ms |   0% |            0 μs/回 | Box@1",
                      "           0 ms |   0% |            0 μs/回 | Box@touch", kLibraryLine}},
        // Each entry of rec has its own start: the outer calls hold the inner ones' time.
        SProgramCase{
            "Recursion",
            ".function void rec\n  .arg int n\n" + Ticks(1) +
                "  SH_IF_LOC_GT_IMM 0, 0, deeper\n  RETURN\ndeeper:\n  SH_LOCALREF 0\n  PUSH 1\n  SUB\n"
                "  CALLFUNC rec\n  RETURN\n.end\n",
            "  CALLSYS system.Peek\n  PUSH 2\n  CALLFUNC rec\n",
            {"総時間リスト", "総時間 = 3 ms", "", "           6 ms | 200% |         2000 μs/回 | rec",
             kLibraryLine}},
        // Started inside deep, which then returns: it was entered before the start, so
        // it is not listed and adds no time, negative or other.
        SProgramCase{"StartedDeepInTheStack",
                     ".function void f\n" + Ticks(2) +
                         "  RETURN\n.end\n"
                         ".function void deep\n  CALLSYS system.Peek\n" +
                         Ticks(5) +
                         "  RETURN\n.end\n"
                         ".function void outer\n  CALLFUNC deep\n  RETURN\n.end\n",
                     "  CALLFUNC outer\n  CALLFUNC f\n",
                     {"総時間リスト", "総時間 = 7 ms", "", "           2 ms |  28% |         2000 μs/回 | f",
                      kLibraryLine}}),
    [](const testing::TestParamInfo<SProgramCase>& info) { return info.param.name; });

// Without the configuration there is no save folder: the measurement ends, nothing is
// written or opened, and the program goes on.
TEST_F(VmCallProfiler, WithoutTheConfigurationTheMeasurementEndsWithoutAReport) {
    WriteDebugFile();
    fixture_.host.withIni = false;
    ASSERT_TRUE(fixture_.Load(
        Program(".function void f\n  RETURN\n.end\n", "  CALLSYS system.Peek\n  CALLFUNC f\n")));
    fixture_.vm->Run();
    EXPECT_THAT(fixture_.errors.Messages(), IsEmpty());
    EXPECT_FALSE(fixture_.vm->Profiling());
    EXPECT_EQ(
        fixture_.vm->Profiler().FunctionRecords().at(fixture_.vm->Image().GetFunctionNumber("f")).callCount,
        1);
    EXPECT_FALSE(fs::exists(fixture_.scratch.Path("SaveData")));
    EXPECT_FALSE(fs::exists(fixture_.scratch.Path("opened.txt")));
}

TEST_F(VmCallProfiler, OutsideDebugModeScrollLockMeasuresNothing) {
    // No debug file: the keys differ (7 and none).
    ASSERT_TRUE(fixture_.Load(Program(".function void f\n  RETURN\n.end\n",
                                      "  CALLSYS system.Peek\n  CALLFUNC f\n  PUSH 1\n"
                                      "  CALLHLL ProfilerTest, SetScrollLock\n  CALLSYS system.Peek\n")));
    ASSERT_FALSE(fixture_.vm->IsDebugMode());
    fixture_.vm->Run();
    EXPECT_THAT(fixture_.errors.Messages(), IsEmpty());
    EXPECT_THAT(fixture_.vm->Profiler().FunctionRecords(), IsEmpty());
    EXPECT_FALSE(fixture_.vm->Profiling());
    EXPECT_FALSE(fs::exists(fixture_.scratch.Path("SaveData")));
}

} // namespace
