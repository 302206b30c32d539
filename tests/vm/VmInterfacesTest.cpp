// IVM and the machine-wide interfaces, the start-up refusals, the display form of function
// names and the error dialog's texts.
#include "VmTestSupport.h"

#include "MessageBoxLog.h"

#include "Encoding.h"
#include "FunctionNameDisplay.h"
#include "VMInterfaces.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// GetInterface returns void*, so the static_cast is right only when T is the very interface that
// iid names; a mismatched pair still compiles and yields a bad pointer. Null passes through as
// null, which is why the tests assert on the result before using it.
template <class T> T* Ask(CPomelVM& vm, const GUID& iid) {
    return static_cast<T*>(vm.GetInterface(&iid));
}

// Each test gets its own machine, loaded but not started. The program gives the numbers expected
// below: one message, functions main (0) and other (1), globals g_count (0, an int holding 3) and
// g_f (1, a float). Changing it means changing those indices and counts too.
class VmInterfaces : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(
            fixture.Load(".main main\n.message \"hello\"\n.global int g_count = 3\n.global float g_f\n"
                         ".function int main\n  RETURN\n.end\n.function void other\n  RETURN\n.end\n"));
    }
    VmFixture fixture;
    CPomelVM& vm() { return *fixture.vm; }
};

// The return values are constants rather than a count: Release gives 0 even straight after AddRef
// gave 1. The first Release already moves the machine to RUN_STATE_QUIT, so calls to AddRef do not
// keep it running.
TEST_F(VmInterfaces, AddRefAndReleaseOwnNothing) {
    EXPECT_EQ(vm().AddRef(), 1);
    EXPECT_EQ(vm().Release(), 0);
    EXPECT_EQ(vm().GetRunState(), RUN_STATE_QUIT);
    EXPECT_EQ(vm().Release(), 0); // the second one finds nothing to release
    EXPECT_EQ(vm().Compression().compressor, nullptr);
    EXPECT_EQ(vm().Reserved(7), 0);
}

TEST_F(VmInterfaces, UnknownAndNullIdentifiersGiveNull) {
    EXPECT_EQ(vm().GetInterface(nullptr), nullptr);
    EXPECT_EQ(vm().GetInterface(&IID_IVM), nullptr);
    EXPECT_FALSE(vm().IsDebugMode()); // keys both 0, but no debug file was loaded
    // The cast gives the address of the IVMDebugMode part of the machine, which can differ from
    // the address of the machine itself when a class has several bases. The interface is handed
    // out even though debug mode is off.
    EXPECT_EQ(Ask<IVMDebugMode>(vm(), IID_IVMDebugMode), static_cast<IVMDebugMode*>(&vm()));
}

// Lock and Unlock return the count after the change. Unlock at 0 stays at 0 instead of going
// negative, which the next Lock giving 1 confirms. Halt drops the locks still held, here 2, in one
// go.
TEST_F(VmInterfaces, PeekLockCounts) {
    auto* lock = Ask<IVMPeekLock>(vm(), IID_IVMPeekLock);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->Unlock(), 0);
    EXPECT_EQ(lock->Lock(), 1);
    EXPECT_EQ(lock->Lock(), 2);
    EXPECT_EQ(lock->Lock(), 3);
    EXPECT_EQ(lock->Unlock(), 2);
    vm().Halt();
    EXPECT_EQ(vm().PeekLockCount(), 0);
}

// Indices follow the order in the source. An index outside the list gives null, and a name that is
// not found gives -1, so neither may be used unchecked.
TEST_F(VmInterfaces, GameMessagesAndFunctionList) {
    auto* messages = Ask<IVMGameMsg>(vm(), IID_IVMGameMsg);
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(messages->GetNumof(), 1);
    EXPECT_STREQ(messages->Get(0), "hello");
    EXPECT_EQ(messages->Get(1), nullptr);
    EXPECT_EQ(messages->Get(-1), nullptr);
    auto* functions = Ask<IVMFuncList>(vm(), IID_IVMFuncList);
    ASSERT_NE(functions, nullptr);
    EXPECT_EQ(functions->GetNumof(), 2);
    EXPECT_STREQ(functions->GetName(1), "other");
    EXPECT_EQ(functions->GetName(2), nullptr);
    EXPECT_EQ(functions->GetIndex("other"), 1);
    EXPECT_EQ(functions->GetIndex("missing"), -1);
}

// The interface itself is null until StartProgram has created the globals, so it has to be asked
// for after that call.
TEST_F(VmInterfaces, GlobalsExistOnlyAfterTheyAreCreated) {
    EXPECT_EQ(vm().GetInterface(&IID_IVMGlobal), nullptr);
    ASSERT_TRUE(vm().StartProgram());
    auto* globals = Ask<IVMGlobal>(vm(), IID_IVMGlobal);
    ASSERT_NE(globals, nullptr);
    EXPECT_EQ(globals->GetNumof(), 2);
    EXPECT_STREQ(globals->GetName(0), "g_count");
    EXPECT_EQ(globals->GetType(1), 11);
    EXPECT_EQ(globals->GetType(-1), -1);
    auto* count = static_cast<int32_t*>(globals->GetValue(0));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(*count, 3);
    int32_t value = 9;
    EXPECT_TRUE(globals->SetValue(0, &value));
    // The pointer was fetched before SetValue and now reads 9, so GetValue points at the live
    // global and not at a copy.
    EXPECT_EQ(*count, 9);
}

// With two globals, 2 is the first index past the end. Each of the three bad calls adds one line,
// in call order, and the text from GetValue is spelled slightly differently from the other two, so
// the strings must not be merged.
TEST_F(VmInterfaces, GlobalIndexOutsideTheTableShowsABox) {
    ASSERT_TRUE(vm().StartProgram());
    MessageBoxLog log;
    auto* globals = Ask<IVMGlobal>(vm(), IID_IVMGlobal);
    EXPECT_EQ(globals->GetValue(-1), nullptr);
    EXPECT_EQ(globals->GetName(2), nullptr);
    int32_t value = 1;
    EXPECT_FALSE(globals->SetValue(5, &value));
    EXPECT_THAT(log.Lines(), ElementsAre("Quennic\tデータ範囲外のアクセス【IVMGlobal】",
                                         "Quennic\tデーター範囲外のアクセス【IVMGlobal】",
                                         "Quennic\tデーター範囲外のアクセス【IVMGlobal】"));
}

struct CountingTrace final : IVMTraceCallback {
    bool Trace(int32_t offset) override {
        offsets.push_back(offset);
        return true;
    }
    std::vector<int32_t> offsets;
};

// SetTraceCallback returns 0 here although the callback is installed, so HasDebugger is what tells
// whether one is held. Passing null removes it, before the local trace object goes out of scope.
TEST_F(VmInterfaces, TraceCallbackOutsideDebugModeIsInstalledButDoesNotHalt) {
    auto* setter = Ask<IVMSetTraceCallback>(vm(), IID_IVMSetTraceCallback);
    ASSERT_NE(setter, nullptr);
    CountingTrace trace;
    EXPECT_EQ(setter->SetTraceCallback(&trace), 0);
    EXPECT_EQ(vm().GetRunState(), RUN_STATE_RUNNING);
    EXPECT_TRUE(vm().TraceCallbackSetter().HasDebugger());
    EXPECT_NE(setter->SetTraceCallback(nullptr), 0);
    EXPECT_FALSE(vm().TraceCallbackSetter().HasDebugger());
}

// Only "text" reaches the recorded messages, which shows that the call made while execution was
// inactive displayed nothing. The Continue answer must be queued before Show; it yields 1 and
// leaves execution active.
TEST_F(VmInterfaces, ErrorBoxShowsNothingWhileNothingRuns) {
    auto* box = Ask<IErrorMsgBox>(vm(), IID_IErrorMsgBox);
    ASSERT_NE(box, nullptr);
    vm().SetExecutionActive(false);
    EXPECT_EQ(box->Show("x"), 0);
    vm().SetExecutionActive(true);
    fixture.errors.answers = {{CErrorDlg::Continue, false}};
    EXPECT_EQ(box->Show("text"), 1);
    EXPECT_THAT(fixture.errors.Messages(), ElementsAre("text"));
    EXPECT_TRUE(vm().ExecutionActive());
}

TEST(VmStartUp, AMissingPumpInterfaceIsRefused) {
    struct NoPumpHost final : IMainSystem {
        void* GetInterface(const GUID*) override { return nullptr; }
    } host;
    MessageBoxLog log;
    CPomelVM vm;
    RecordingErrorView errors;
    // The view is set before Init so that the start-up failure is recorded there. The same refusal
    // also shows a message box, and the two texts differ.
    vm.SetErrorDialogView(&errors);
    EXPECT_FALSE(vm.Init(&host));
    EXPECT_THAT(log.Lines(), ElementsAre("Quennic\tIWinMsg2インターフェイスの取得に失敗しました"));
    EXPECT_THAT(errors.Messages(), ElementsAre("MainSystemからインターフェイスの取得に失敗しました"));
}

TEST(VmStartUp, AnUnreadableCodeFileIsRefused) {
    VmFixture fixture;
    fixture.host.codeName = fixture.scratch.Path("missing.qvb");
    // Declared after the fixture, the log is destroyed before the scratch directory that holds its
    // file.
    MessageBoxLog log(fixture.scratch.Path("msgbox.log"));
    EXPECT_FALSE(fixture.vm->Init(&fixture.host));
    const auto lines = log.Lines();
    // Must be an ASSERT, since the lines below index into the list. The first line is counted but
    // its text is not compared.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Quennic\tQVBファイルの解析に失敗しました");
    EXPECT_EQ(lines[2], "Quennic\tVMの初期化に失敗しました");
}

// Without a .main line the function number is -1, which the first message quotes. Failing to
// create the main frame then adds a second message.
TEST(VmStartUp, AMissingMainIsAFatalError) {
    VmFixture fixture;
    EXPECT_FALSE(fixture.LoadAndRun(".function void f\n  RETURN\n.end\n"));
    EXPECT_THAT(fixture.errors.Messages(), ElementsAre("存在しない関数番号-1：命令コード【 CreateMainFunc 】",
                                                       "メインフレームの生成に失敗"));
}

struct SNameCase {
    std::string stored;
    std::string shown;
};

TEST(VmFunctionNames, DisplayForms) {
    // The name has to be walked by character, not by byte: splitting at 0x40 would turn it into
    // "A\x83::B". It is kept apart from the "B" that follows because a hex escape would take that
    // letter as another digit.
    const std::string sjisWithAt = "\x83\x40"; // a two-byte character whose second byte is '@'
    const SNameCase cases[] = {
        {"main", "main"},
        {"Class@Method", "Class::Method"},
        {"Class@0", "Class::Class"},
        {"Class@1", "Class::~Class"},
        {"Class@2", "Class::!Class"},
        {"Class@3x", "Class::3x"},
        {"A" + sjisWithAt + "B", "A" + sjisWithAt + "B"},
        {"Trailing@", "Trailing::"},
        {std::string(5000, 'a'), std::string(4095, 'a')},
    };
    for (const SNameCase& testCase : cases)
        EXPECT_EQ(FormatFunctionName(testCase.stored), testCase.shown);
}

TEST(VmErrorDialogText, TheCopyKeepsLineFeedsAndEndsWithTheCallStack) {
    CErrorDlg dialog;
    dialog.SetMessage("one\ntwo");
    // The heading is written even when the call stack is empty; each entry then adds one line with
    // its own line feed.
    EXPECT_EQ(Utf8(ErrorDialogClipboardText(dialog)), "one\ntwo\n\n関数呼び出しスタック:\n");
    dialog.callStack = {"main", "Class::Method"};
    EXPECT_EQ(Utf8(ErrorDialogClipboardText(dialog)),
              "one\ntwo\n\n関数呼び出しスタック:\nmain\nClass::Method\n");
}

// CMP stops the run inside inner while Shape@Draw and main are still waiting for their calls to
// return, so all three are listed, innermost first. Names appear in display form, with "@" turned
// into "::".
TEST(VmErrorDialogText, TheCallStackIsListedWhenTheKeysMatch) {
    VmFixture fixture;
    const char* source = ".main main\n.function void inner\n  CMP\n  RETURN\n.end\n.function void "
                         "Shape@Draw\n  CALLFUNC inner\n"
                         "  RETURN\n.end\n.function int main\n  CALLFUNC Shape@Draw\n  RETURN\n.end\n";
    EXPECT_FALSE(fixture.LoadAndRun(source));
    ASSERT_EQ(fixture.errors.shown.size(), 1u);
    EXPECT_THAT(fixture.errors.shown[0].callStack, ElementsAre("inner", "Shape::Draw", "main"));
}

} // namespace
