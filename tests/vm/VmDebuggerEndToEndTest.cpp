// The debugger interfaces and the output channel through the real bin/Orbisk, headless: a
// library of the game asks the VM library's export GetDebugInterface from inside a call,
// and a development environment's socket receives what system.Output sends.
#include "VmTestSupport.h"

#include "BuiltFiles.h"
#include "ChildEnvironment.h"
#include "DebugFileBytes.h"
#include "DebugKeyCases.h"
#include "FileContents.h"
#include "HeadlessRun.h"
#include "ProgramLaunch.h"
#include "SocketListener.h"

#include "Encoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

// Launches the built Orbisk as a child process and judges it from outside, by its exit code and by
// what two channels receive: the trace file of the DebugProbe library and a listening socket.
// SetUp lays out the game folder once per test, and Run then assembles a program into it, sets up
// or removes the debug file and waits for the child to end. The trace and the frames are read
// after Run returns, when the child can add nothing more. The child shares no memory with the
// test, so settings reach it through environment_, Orbisk.ini and the command line.
class VmDebuggerEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(game_ / "DLL");
        // The library is stored with the ending .so, while LoadDLL below lists it as
        // DebugProbe.dll, the way a game names its libraries.
        fs::copy_file(DEBUG_PROBE_LIBRARY, game_ / "DLL" / "DebugProbe.so");
        SetHeadlessRun(environment_, scratch_);
        environment_.Set("DEBUG_PROBE_TRACE", scratch_.Path("probe.log"));
        WriteFileBytes(game_ / "Orbisk.ini",
                       platform::Utf8ToCp932("GameName = \"ゲーム\"\nBootName = \"VmDebugger\"\nLoadDLL = { "
                                             "\"Sablewick.dll\", \"DebugProbe.dll\" }\n"));
    }

    // Assembles the program, writes debug.qzd with `debugKey` (none without one) and runs
    // Orbisk with the extra arguments; the exit code.
    int Run(const std::string& source, std::optional<uint32_t> debugKey,
            std::vector<std::string> extra = {}) {
        AssembleFile(source, game_ / "code.qvb");
        // A test may call Run several times on one folder, so the file of an earlier call must go,
        // or a case without a debug key would still find one. Removing a file that does not exist
        // is no error.
        fs::remove(game_ / "debug.qzd");
        // The test is for the presence of a key, not its value, so a key of 0 still writes a file.
        if (debugKey) WriteFileBytes(game_ / "debug.qzd", DebugFileBytes("QDBG", 2, "KEYC", *debugKey));
        std::vector<std::string> arguments = {BuiltFilePath("Orbisk"), "-D=" + BuiltFilesFolder()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        // The game folder comes last, after the extra options.
        arguments.push_back(game_.string());
        return LaunchAndWait({.arguments = arguments, .environment = environment_.Entries()},
                             std::chrono::minutes(1));
    }

    std::vector<std::string> ProbeLines() const { return ReadFileLines(scratch_.Path("probe.log")); }

    // Declared before game_, whose initializer asks it for a path; members are initialized in the
    // order of their declaration.
    TemporaryFolder scratch_{"vm-debug-e2e"};
    fs::path game_ = scratch_.Path("game");
    ChildEnvironment environment_;
};

// Both tests that use the probe paste this declaration into their program. The three arguments of
// Inspect are plain ints that carry page numbers.
const char* const kProbeLibrary = R"(
.library DebugProbe
  .hllfunc void Gate ()
  .hllfunc void Inspect (int text, int list, int freed)
.end
)";

TEST_F(VmDebuggerEndToEnd, TheExportHandsOutTheInterfacesOnlyWhenTheKeysMatch) {
    for (const SKeyCase& keyCase : kKeyCases) {
        SCOPED_TRACE(keyCase.name);
        // Without this, a case whose library call wrote nothing could pass on the lines of the
        // case before it.
        fs::remove(scratch_.Path("probe.log"));
        std::string source = ".main main\n";
        // Leaving the line out gives a code file for which no key was stated, which is a different
        // case from a stated key of 0.
        if (keyCase.codeKey) source += ".key " + std::to_string(*keyCase.codeKey) + "\n";
        source += kProbeLibrary;
        // The program ends through system.Exit, which gives the expected code 0; a main that
        // simply returned would halt the machine and fail the run.
        source += ".function int main\n  CALLHLL DebugProbe, Gate\n  PUSH 0\n  CALLSYS system.Exit\n.end\n";
        EXPECT_EQ(Run(source, keyCase.debugKey), 0);
        const std::string answer = keyCase.handedOut ? "set" : "null";
        EXPECT_THAT(ProbeLines(), ElementsAre("IVMDebug=" + answer + " IVMDebugPage=" + answer +
                                                  " IVMDebugPage2=" + answer + " IVMDebugQvbFile=" + answer +
                                                  " IVMSetTraceCallback=" + answer,
                                              std::string("IsDebugMode=") + (keyCase.debugMode ? "1" : "0")));
    }
}

// main calls the method Walker@Walk, which calls middle, which calls inner, whose library
// call looks at the stack, inner's string and its array of Item (3 by 2), and a page
// number freed just before the call.
TEST_F(VmDebuggerEndToEnd, ALibraryCallThreeFramesDeepInAMethodSeesTheStackPagesAndSymbols) {
    std::string source = R"(
.main main
.global int g_count
.struct Item
  .member int v
.end
.struct Walker
  .member int n
.end
)";
    source += kProbeLibrary;
    // A_ALLOC takes the local page, slot 1, the sizes 3 and 2 and the number of dimensions 2.
    // I_STRING then makes a string page, DUP copies its number and S_POP releases the page through
    // one copy, so the other remains as the number of a freed page. The two SH_LOCALREF before it
    // supply text and list, which gives Inspect its arguments in order. In main, PUSH 1 picks
    // Walker for NEW, as Item is structure 0.
    source += R"(
.function void inner
  .local string s
  .local array_struct items struct=Item dims=2
  PUSHLOCALPAGE
  PUSH 1
  PUSH 3
  PUSH 2
  PUSH 2
  A_ALLOC
  SH_LOCALREF 0
  SH_LOCALREF 1
  PUSH 5
  I_STRING
  DUP
  S_POP
  CALLHLL DebugProbe, Inspect
  RETURN
.end
.function void middle
  CALLFUNC inner
  RETURN
.end
.function void Walker@Walk
  CALLFUNC middle
  RETURN
.end
.function int main
  PUSH 1
  NEW
  CALLMETHOD Walker@Walk
  PUSH 0
  CALLSYS system.Exit
.end
)";
    // Neither file has a key here, and the probe still gets its interfaces.
    EXPECT_EQ(Run(source, std::nullopt), 0);
    // The string counts 1 byte because the empty local holds just its terminator, and the array
    // has 3 elements because its outer page holds one lower page for each row. From GetPageMemory
    // on, each line gives the answers for three numbers outside the valid range: null or -1,
    // except for GetMemberNumof, which answers 0.
    EXPECT_THAT(ProbeLines(),
                ElementsAre("depth=5 bottom=-1", "names=inner,middle,Walker@Walk,main",
                            "local: top=1 current=1 kind=1 refs=1", "this: kind=4 struct=Walker",
                            "global: kind=0", "freed: kind=-1 refs=-1 memory=null",
                            "string: kind=2 owner=-1 struct=0 refs=1 bytes=1 depth=-1",
                            "array: kind=3 depth=1 type=17 struct=Item elements=3 lower depth=0",
                            "symbols: locals=2 items:17 globals=1 g_count:10 members=1 v:10",
                            "ip inside the code: 1",
                            // -1, the count, INT_MAX
                            "GetPageMemory null null null", "GetPageKind -1 -1 -1", "GetPageOwner -1 -1 -1",
                            "GetPageStructNum -1 -1 -1", "GetArrayDepth -1 -1 -1", "GetArrayType -1 -1 -1",
                            "GetArrayStructNum -1 -1 -1", "GetRefCount -1 -1 -1", "GetStackPage -1 -1 -1",
                            "GetFuncName null null null", "GetStructName null null null",
                            "GetLocalNumof -1 -1 -1", "GetLocalType -1 -1 -1", "GetLocalName null null null",
                            "GetGlobalType -1 -1 -1", "GetGlobalName null null null", "GetMemberNumof 0 0 0",
                            "GetMemberType -1 -1 -1", "GetMemberName null null null"));
}

// The development environment passed its window as -H; its socket is named after it.
TEST_F(VmDebuggerEndToEnd, OutputReachesTheDevelopmentEnvironmentsSocketFrameByFrame) {
    // The listener must exist before Run, so that the socket is there when the program sends. The
    // hexadecimal 1F of the option appears in lower case in the socket's name.
    SocketListener listener(scratch_.Path("run/PentarVMOutput-1f"), SocketListener::Mode::Answer);
    const char* source = R"(
.main main
.key 9
.function int main
  PUSH 0
  I_STRING
  CALLSYS system.Output
  S_POP
  S_PUSH ""
  CALLSYS system.Output
  S_POP
  PUSH 0
  CALLSYS system.Exit
.end
)";
    // The debug key equals the program's .key 9, which puts the machine in debug mode; outside it
    // system.Output sends nothing.
    EXPECT_EQ(Run(source, 9, {"-H=1F"}), 0);
    // A frame is a length of four bytes, lowest first, then the text with its terminator, which
    // the length counts. The text "0" gives 2 and two bytes, and the empty text still gives a
    // frame, with length 1.
    EXPECT_THAT(listener.Frames(),
                ElementsAre(std::vector<uint8_t>{2, 0, 0, 0, '0', 0}, std::vector<uint8_t>{1, 0, 0, 0, 0}));
}

} // namespace
