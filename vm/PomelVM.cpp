// CPomelVM: construction, IVM (Init, Run, Release, GetInterface), the run and debug loops
// and the frame selection.
#include "PomelVM.h"

#include "Clock.h"
#include "Encoding.h"
#include "File.h"
#include "IDrumalIni.h"
#include "IGameVersion.h"
#include "IIDEWnd.h"
#include "IPentarPath.h"
#include "IReset.h"
#include "IShutdown.h"
#include "ITimer.h"
#include "IWinMsg.h"
#include "IWindow.h"
#include "LibraryErrorBox.h"
#include "MessageBox.h"
#include "OpcodeTable.h"
#include "debug/CallStackNames.h"

using platform::SystemText;

namespace {
// Passes of the debug loop between two message pumps while it runs: pumping on each instruction
// would be slow, never pumping would freeze the window.
constexpr int32_t kDebugLoopPumpInterval = 32;
constexpr const char* kBreakFileName = "Break.Inf";
constexpr const char* kDefaultCodeName = "code.qvb";

// The cast is unchecked, so T must be the interface that `iid` names. An interface the host lacks
// stays null, and the caller decides whether that is an error.
template <class T> T* AskHost(IMainSystem* host, const GUID& iid) {
    return static_cast<T*>(host->GetInterface(&iid));
}
} // namespace

// Until code is loaded the buffer holds padding alone and start equals end: CodeSize is 0, JumpTo
// refuses every offset, and a fetch reads an undefined opcode. The frame caches start at NoFrame,
// so an early slot access raises an error instead of following a null pointer.
CPomelVM::CPomelVM()
    : stack_(new int32_t[kOperandStackCells]), localFrame_(&NoFrame()), objectFrame_(&NoFrame()),
      globalFrame_(&NoFrame()), errorView_(&WindowErrorDialogView()) {
    stackBase_ = stack_.get();
    stackLimit_ = stackBase_ + kOperandStackCells;
    top_ = stackBase_;
    code_.assign(kCodePadding, 0);
    code_[0] = kPaddingByte;
    ip_ = codeStart_ = codeEnd_ = code_.data();
}

// --- IVM ---

int32_t CPomelVM::Release() {
    if (runState_ != RUN_STATE_QUIT) {
        runState_ = RUN_STATE_QUIT;
        executionActive_ = false;
    }
    // Also when the run state was set to quit directly (the pump said stop): the
    // compression library is freed before this one, so nothing of it may be held then.
    compression_.Release();
    // No references are counted (AddRef gives a constant 1), so the 0 does not mean that the
    // object was deleted.
    return 0;
}

bool CPomelVM::Init(IMainSystem* host) {
    if (!InitInterfaces(host)) return FatalError("MainSystemからインターフェイスの取得に失敗しました");
    compression_.Release();
    if (!GetDecompressInterface(compression_) || !GetCompressInterface(compression_))
        return LibraryErrorBox("%s", SystemText("メモリ圧縮ライブラリの初期化に失敗しました"));
    // window_ cannot be null here: InitInterfaces fails without it.
    ownerWindow_ = window_->GetHWND();
    SetLibraryOwnerWindow(ownerWindow_);
    if (!LoadProgram()) return LibraryErrorBox("%s", SystemText("VMの初期化に失敗しました"));
    // Debug mode depends on the keys of both the code file and the debug file, so it can be asked
    // only after LoadProgram.
    if (IsDebugMode()) profiler_.Prepare(image_);
    return true;
}

bool CPomelVM::InitInterfaces(IMainSystem* host) {
    host_ = host;
    if (!host) return false;
    winMsg_ = AskHost<IWinMsg2>(host, IID_IWinMsg2);
    if (!winMsg_) return LibraryErrorBox("%s", SystemText("IWinMsg2インターフェイスの取得に失敗しました"));
    window_ = AskHost<IWindow>(host, IID_IWindow);
    if (!window_) return false;
    // A host may lack these three and the configuration below; their members then stay null and
    // users must test them. The message, window, path and timer interfaces are required.
    shutdown_ = AskHost<IShutdown>(host, IID_IShutdown);
    reset_ = AskHost<IReset>(host, IID_IReset);
    ideWindow_ = AskHost<IIDEWnd>(host, IID_IIDEWnd);
    pentarPath_ = AskHost<IPentarPath>(host, IID_IPentarPath);
    if (!pentarPath_) return FatalError("IPentarPathインターフェイスの取得に失敗しました");
    ini_ = AskHost<IDrumalIni2>(host, IID_IDrumalIni2);
    timer_ = AskHost<ITimer>(host, IID_ITimer);
    return timer_ != nullptr;
}

bool CPomelVM::LoadProgram() {
    auto* oldIni = AskHost<IDrumalIni>(host_, IID_IDrumalIni);
    // The default name serves both a host without the old configuration interface and one that
    // gives a null name.
    const char* codeName = oldIni ? oldIni->GetCodeName() : kDefaultCodeName;
    if (!LoadCode(codeName ? codeName : kDefaultCodeName))
        return LibraryErrorBox("%s", SystemText("QVBファイルの解析に失敗しました"));
    if (!LoadDebugFile(debugFile_)) return false; // the loader has shown its message
    if (auto* version = AskHost<IGameVersion>(host_, IID_IGameVersion))
        version->SetVersion(image_.GameVersion());
    return true;
}

bool CPomelVM::LoadCode(const char* codeFileName) {
    if (!image_.Load(codeFileName)) return false;
    const uint8_t* bytes = image_.CodeBytes();
    code_.assign(bytes, bytes + image_.CodeSize());
    // With 100 code bytes the buffer becomes 108: the padding byte stands at 100, zeros at 101 to
    // 107, and codeEnd_ at 100, so JumpTo accepts 0 to 99.
    code_.resize(code_.size() + kCodePadding, 0);
    code_[image_.CodeSize()] = kPaddingByte;
    // Taken only after the resize, which may move the buffer.
    codeStart_ = ip_ = code_.data();
    codeEnd_ = codeStart_ + image_.CodeSize();
    codeCheck_.Run(image_);
    BuildCallTable();
    executionActive_ = true;
    return true;
}

void CPomelVM::BuildCallTable() {
    // The entries point into the image's functions, so the table must be rebuilt whenever the
    // image is loaded again. CallInfo indexes it by function number, so function n has to be the
    // nth entry, counted from 0.
    calls_.clear();
    for (const SFunction& function : image_.Functions()) {
        SCallInfo call;
        call.function = &function;
        call.codes = function.variableCodes.data();
        call.number = function.number;
        call.address = function.address;
        call.argumentCount = function.argumentCount;
        call.slotCount = static_cast<int32_t>(function.variables.size());
        // The entry must lie in the code (a whole code has it at an instruction start too).
        call.direct = function.valuesOnly && function.argumentCount <= CCallFrames::kMaxArgumentCells &&
                      function.address >= 0 && function.address < image_.CodeSize();
        calls_.push_back(call);
    }
    // Taken after the last push_back, since growth moves the entries.
    callTable_ = calls_.data();
    callCount_ = static_cast<uint32_t>(calls_.size());
}

bool CPomelVM::Run() {
    if (!StartProgram()) return false;
    if (BreakFileExists()) {
        // The debug loop waits while running_ is false; without a peek lock its pump handles
        // window messages during that wait.
        running_ = false;
        peekLock_.Clear();
    }
    if (!winMsg_) return false;
    for (;;) {
        switch (runState_) {
        case RUN_STATE_RUNNING:
            // Nothing runs in state 0 without execution; that would spin, so it halts.
            if (!executionActive_) Halt();
            // After the Halt above the state is no longer running, so this returns at once and the
            // next pass enters the debug loop.
            RunInstructions(true);
            break;
        case RUN_STATE_HALTED:
            RunDebugLoop();
            break;
        default:
            Release();
            // An ordinary quit gives true; a headless run that halted with no debugger gives
            // false.
            return !endedHalted_;
        }
    }
}

bool CPomelVM::StartProgram() {
    // Globals exist before their constructor runs, and the constructor runs to its end before main
    // is entered. Main only gets its frame here; Run's loop executes it.
    if (!CreateGlobalObjects() || !RunGlobalConstructor()) return false;
    if (!CreateMainFunction()) return FatalError("メインフレームの生成に失敗");
    return true;
}

bool CPomelVM::CreateGlobalObjects() {
    if (!pages_.CreateGlobalPage())
        return FatalError("グローバルフレームの作成に失敗：命令コード【 CreateGlobalObjects 】");
    // Sets globalPage_, which the next two calls take as their argument.
    SelectGlobalFrame();
    if (!pages_.InitGlobals(globalPage_) || !pages_.ApplyGlobalInitialValues(globalPage_)) return false;
    // The bottom record takes its kind: the call-kind stack's bottom entry.
    frames_.Bottom().kind = CALL_KIND_GLOBALS;
    return true;
}

bool CPomelVM::EnterFunction(const SFunction& function, int32_t returnOffset) {
    if (frames_.IsFull()) return CallDepthError();
    const SCallInfo* call = CallInfo(function.number);
    // The new frame keeps the object page of the record below it. The jump comes last, once the
    // record is in place.
    if (!call || !EnterFrame(*call, CALL_KIND_ENTRY, returnOffset, ObjectPage())) return false;
    return JumpTo(function.address);
}

bool CPomelVM::RunGlobalConstructor() {
    int32_t number = -1;
    // A program without a function named "0" has no global constructor, which counts as success.
    if (!image_.FindFunctionNumber("0", number)) return true;
    const SFunction* function = image_.GetFunction(number);
    if (!function) return FatalError("存在しない関数番号【 %d 】を取得しようとしました", number);
    // The return offset -2 (main uses -1) is no code offset, so it cannot be mistaken for a return
    // into the program.
    if (!EnterFunction(*function, -2)) {
        // The extra message appears only while execution is still active; a failure that already
        // switched it off gets no second one.
        if (executionActive_)
            InstructionError("CreateGlobalConstructor", "ローカルページの作成に失敗しました");
        return false;
    }
    Profiled(true, number);
    // Cleared before the run, so that the test afterwards sees only what this run did.
    globalConstructorReturned_ = false;
    RunInstructions(false);
    // Only a constructor that returned lets the program go on; one that stopped the
    // machine leaves it stopped.
    if (!globalConstructorReturned_) return false;
    // The run above ends by switching execution off, so it must be on again for main.
    executionActive_ = true;
    return true;
}

bool CPomelVM::CreateMainFunction() {
    const int32_t number = image_.MainFunction();
    const SFunction* function = image_.GetFunction(number);
    if (!function) return FatalError("存在しない関数番号%d：命令コード【 CreateMainFunc 】", number);
    if (!EnterFunction(*function, -1)) {
        if (executionActive_) FatalError("ローカルページの作成に失敗：命令コード【 CreateMainFunc 】");
        return false;
    }
    return true;
}

bool CPomelVM::BreakFileExists() const {
    platform::FolderSearch search;
    std::string name;
    return search.First(kBreakFileName, name);
}

void CPomelVM::RunDebugLoop() {
    // Headless, a halted machine without a debugger has nobody to resume it: the run ends.
    if (platform::IsHeadless() && !traceSetter_.HasDebugger()) {
        // Makes Run answer false although the state is quit.
        endedHalted_ = true;
        runState_ = RUN_STATE_QUIT;
        return;
    }
    // False means that the program should stop. While a peek lock is held no messages are pumped
    // and the answer is true.
    auto pump = [this] { return peekLock_.Count() > 0 || winMsg_->PumpMessages(); };
    int32_t passes = 0;
    for (;;) {
        while (!running_) {
            if (!pump()) {
                runState_ = RUN_STATE_QUIT;
                return;
            }
            platform::SleepMilliseconds(1);
        }
        // The 32nd pass pumps before its instruction and starts the count again, so the next pump
        // comes on the 64th.
        if (++passes >= kDebugLoopPumpInterval) {
            passes = 0;
            if (!pump()) {
                runState_ = RUN_STATE_QUIT;
                return;
            }
        }
        if (executionActive_)
            ExecuteInstruction();
        else
            platform::SleepMilliseconds(1); // nothing to run: do not spin
        // The IP has already moved, so the trace gets the offset of the next instruction, not of
        // the one just executed.
        traceSetter_.Current().Trace(CodeOffset());
        // Single step pauses after each pass; the wait at the top of the loop then holds until
        // running_ is set again.
        if (singleStep_) running_ = false;
        // Setting the state back to running does not leave this loop: a resumed program goes on
        // here, one instruction at a time.
        if (runState_ == RUN_STATE_QUIT) return;
    }
}

void* CPomelVM::GetInterface(const GUID* iid) {
    if (!iid) return nullptr;
    const GUID& id = *iid;
    // Each answer is cast to its exact interface before it becomes void*, because a base's address
    // may differ from the object's and the caller casts straight back.
    if (id == IID_IVMSetTraceCallback) return static_cast<IVMSetTraceCallback*>(&traceSetter_);
    if (id == IID_IVMGameMsg) return static_cast<IVMGameMsg*>(&gameMsg_);
    if (id == IID_IVMGlobal) return GetGlobalInterface();
    if (id == IID_IVMPeekLock) return static_cast<IVMPeekLock*>(&peekLock_);
    if (id == IID_IVMDebugPage || id == IID_IVMDebugPage2 || id == IID_IVMDebug || id == IID_IVMDebugQvbFile)
        return QueryDebugInterface(iid, true);
    if (id == IID_IVMDebugMode) return static_cast<IVMDebugMode*>(this);
    if (id == IID_IErrorMsgBox) return static_cast<IErrorMsgBox*>(&errorMsgBox_);
    if (id == IID_IOutputIDE) return static_cast<IOutputIDE*>(&outputIDE_);
    if (id == IID_IVMFuncList) return static_cast<IVMFuncList*>(&funcList_);
    return nullptr;
}

void* CPomelVM::QueryDebugInterface(const GUID* iid, bool checkKey) {
    if (!iid || (checkKey && !KeysMatch())) return nullptr;
    // No endless recursion: GetInterface answers this identifier itself and sends only the
    // debugger ones here.
    if (*iid == IID_IVMSetTraceCallback) return GetInterface(iid);
    return debug_.GetInterface(iid);
}

void* CPomelVM::GetGlobalInterface() {
    if (globalPage_ < 0 || !pages_.GetPage(globalPage_)) return nullptr;
    // The wrapper is kept while the global page number stays the same. A new number replaces it,
    // and pointers handed out earlier are then dead.
    if (!globalWrapper_ || globalWrapper_->Page() != globalPage_)
        globalWrapper_ = std::make_unique<CVMGlobalWrapper>(libraryObjects_, globalPage_);
    return static_cast<IVMGlobal*>(globalWrapper_.get());
}

// --- instruction stream and stacks ---

bool CPomelVM::JumpError(int32_t offset) {
    return InstructionError(CurrentMnemonic(), "コード範囲外へのジャンプ (Offset = %d)", offset);
}

bool CPomelVM::StackOverflow() {
    return InstructionError(CurrentMnemonic(), "VMスタックがあふれました");
}

bool CPomelVM::StackUnderflow() {
    return InstructionError(CurrentMnemonic(), "VMスタックが空です");
}

bool CPomelVM::CallDepthError() {
    return InstructionError(CurrentMnemonic(), "呼び出しの深さが限界を超えました");
}

int32_t* CPomelVM::SlotError(const CMemoryFrame* frame, int32_t n) {
    if (frame == &NoFrame()) {
        const char* what = frame == localFrame_    ? "ローカルページが存在しません"
                           : frame == objectFrame_ ? "構造体ページが存在しません"
                                                   : "グローバルページが存在しません";
        InstructionError(CurrentMnemonic(), "%s", SystemText(what));
    } else {
        InstructionError(CurrentMnemonic(), "範囲外アクセスエラー (Index = %d)", n);
    }
    return nullptr;
}

const char* CPomelVM::CurrentMnemonic() const {
    const SOpcodeInfo* info = FindOpcode(opcode_);
    return info ? info->mnemonic : "?";
}

// --- frames ---

void CPomelVM::RefreshFrames() {
    // Unlike SelectLocalFrame, a missing local page raises no error here; the next slot access
    // reports it.
    CMemoryFrame* local = pages_.GetPage(LocalPage());
    localFrame_ = local ? local : &NoFrame();
    SelectStructFrame();
    SelectGlobalFrame();
}

bool CPomelVM::LocalFrameError(int32_t page) {
    return FatalError("ローカルページ【 %d 】のフレーム取得に失敗しました", page);
}

bool CPomelVM::DeleteGlobalPage() {
    const bool released = pages_.ReleaseGlobalPage();
    // Done even when the release failed, so globalFrame_ never keeps pointing to a freed page.
    SelectGlobalFrame();
    return released;
}

void CPomelVM::Halt() {
    executionActive_ = false;
    peekLock_.Clear();
    // Only a running machine becomes halted; a quit stays final.
    if (runState_ == RUN_STATE_RUNNING) runState_ = RUN_STATE_HALTED;
}

// --- operand utilities ---

bool CPomelVM::PopStringArgument(const char* name, std::string& text) {
    int32_t page;
    if (!Pop(page)) return false;
    const CMemoryFrame* frame = pages_.GetPage(page);
    if (!frame) return InstructionError(name, "関数ページフレームの取得に失敗%d", page);
    if (frame->kind != PAGE_KIND_STRING) return InstructionError(name, "変数エラー");
    // Copied before the release, which may free the page and its text.
    text = frame->GetText();
    if (!pages_.ReleasePage(page))
        return InstructionError(name, "存在しない文字列フレームを削除しようとしている");
    return true;
}

std::string CPomelVM::GetGameNameString() const {
    const char* name = ini_ ? ini_->GetGameName() : nullptr;
    return name ? name : "";
}

int32_t CPomelVM::CallStackDepth() const {
    int32_t depth = 0;
    // Records without a local page are not counted: local pages -1, 4 and 7 give a depth of 2.
    for (int32_t i = 0; i < frames_.Count(); ++i)
        depth += frames_[i].localPage >= 0 ? 1 : 0;
    return depth;
}

std::string CPomelVM::GetStackFunctionName(int32_t depth) {
    return StackFunctionName(debug_.Page(), debug_.QvbFile(), depth);
}
