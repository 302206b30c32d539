// CPomelVM: the virtual machine object, its execution registers, call frames and frame caches.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CallFrames.h"
#include "CodeCheck.h"
#include "Compression.h"
#include "DebugFile.h"
#include "ErrorDialog.h"
#include "IVM.h"
#include "LibraryObjects.h"
#include "MachineInterfaces.h"
#include "MemoryFrame.h"
#include "MemoryFrameManager.h"
#include "NestedCaller.h"
#include "OpcodeTable.h"
#include "ProgramImage.h"
#include "SaveStore.h"
#include "SlotArena.h"
#include "debug/CallProfiler.h"
#include "debug/OutputIDE.h"
#include "debug/PomelVMDebug.h"

struct SResumeSnapshot;
class IDrumalIni2;
class IIDEWnd;
class IMainSystem;
class IPentarPath;
class IReset;
class IShutdown;
class ITimer;
class IWindow;
class IWinMsg2;

// Run states.
enum RunState : int32_t {
    RUN_STATE_RUNNING = 0,
    RUN_STATE_HALTED = 1, // the debug loop runs
    RUN_STATE_QUIT = 2,   // final
};

// What CPomelVM::Return reports.
enum class ReturnResult { Continued = 0, BottomReached = 1, Failed = 2 };

// The machine. One static instance lives in the Quennic library; tests make their own.
//
// Instruction handlers (Instructions.h) work through the public operations below: the
// families that only compute through the narrow view of them, CInstructionContext, the
// calls, switches and system and library calls on the machine itself. The contract they
// rely on:
//  - the instruction pointer stands just after the opcode, and every operand word that
//    the opcode table lists for the instruction is there (the dispatcher checked the
//    length, or the load-time code walk proved every instruction whole), so ReadOperand
//    never reads outside the code; a handler that jumps goes through JumpTo;
//  - every failure is reported once, through FatalError or InstructionError (or an
//    operation below that reports for them), and the handler then returns false;
//  - the operand stack and the frame accessors check their bounds and report on their
//    own: a false or null answer means the error was raised already;
//  - pages are looked up in Pages() (see CMemoryFrameManager); after a handler the
//    dispatcher takes the cached frames again, since a release may free any page;
//  - the running calls are the frame records (Frames(), CallStackViews()): a handler
//    enters and leaves calls only through the call operations below.
// Message formats of the error operations are UTF-8 literals as the sources write them;
// they are converted to CP932 once (platform::SystemText), the values are CP932.
class CPomelVM final : public IVM, public IVMDebugMode, public INestedCaller, public IPageErrorSink {
  public:
    static constexpr int32_t kOperandStackCells = 16384;
    // Bytes after the code, so an opcode read never leaves the buffer; one at the end of
    // the code reads an undefined opcode (its low byte first, then 0).
    static constexpr size_t kCodePadding = 8;
    static constexpr uint8_t kPaddingByte = OP_S_REFREF;
    static_assert(OP_S_REFREF < 256, "the padding repeats a one-byte opcode");

    CPomelVM();
    CPomelVM(const CPomelVM&) = delete;
    CPomelVM& operator=(const CPomelVM&) = delete;

    // --- IVM ---
    int32_t AddRef() override { return 1; }
    int32_t Release() override;
    bool Init(IMainSystem* host) override;
    bool Run() override;
    void* GetInterface(const GUID* iid) override;
    int32_t Reserved(int32_t) override { return 0; }

    // --- IVMDebugMode ---
    bool IsDebugMode() override { return debugFile_.loaded && KeysMatch(); }
    // The code file's key equals the debug file's (both 0 when absent).
    bool KeysMatch() const { return image_.Key() == debugFile_.key; }
    // The debugger interfaces by identifier, null when `checkKey` is set and the keys
    // differ; the trace-callback setter as IVM::GetInterface answers it.
    void* QueryDebugInterface(const GUID* iid, bool checkKey);
    // The development output channel (system.Output, IOutputIDE): nothing outside debug mode.
    void OutputToIDE(const char* text);

    // --- instruction stream ---
    // The next operand word, little-endian; the IP moves past it.
    int32_t ReadOperand() {
        int32_t value;
        std::memcpy(&value, ip_, 4);
        ip_ += 4;
        return value;
    }
    // The opcode of the next instruction, read without moving the IP (at the code's end it
    // reads the padding, an undefined opcode), and the step over that opcode alone: the
    // fused forms that absorb an instruction without operands.
    uint16_t PeekOpcode() const {
        uint16_t opcode;
        std::memcpy(&opcode, ip_, 2);
        return opcode;
    }
    void SkipOpcode() { ip_ += 2; }
    // Offset of the IP from the code start: return offsets, skip records, traces.
    int32_t CodeOffset() const { return static_cast<int32_t>(ip_ - codeStart_); }
    int32_t CodeSize() const { return static_cast<int32_t>(codeEnd_ - codeStart_); }
    // IP := code start + offset; an offset outside the code is a fatal error (false).
    bool JumpTo(int32_t offset) {
        if (static_cast<uint32_t>(offset) >= static_cast<uint32_t>(CodeSize())) return JumpError(offset);
        ip_ = codeStart_ + offset;
        return true;
    }

    // --- operand stack ---
    bool Push(int32_t value) {
        if (top_ == stackLimit_) return StackOverflow();
        *top_++ = value;
        return true;
    }
    // Pops into the arguments in order, the top cell into the first; all or nothing.
    template <std::same_as<int32_t>... Cells> bool Pop(Cells&... cells) {
        if (top_ - stackBase_ < static_cast<ptrdiff_t>(sizeof...(Cells))) return StackUnderflow();
        ((cells = *--top_), ...);
        return true;
    }
    // Pops `count` cells into `cells`, the top cell first.
    bool PopCells(int32_t* cells, int32_t count) {
        if (count < 0 || StackDepth() < count) return StackUnderflow();
        for (int32_t i = 0; i < count; ++i)
            cells[i] = *--top_;
        return true;
    }
    int32_t StackDepth() const { return static_cast<int32_t>(top_ - stackBase_); }
    // Room for `count` more pushes (error raised when there is none).
    bool HasRoom(int32_t count) { return stackLimit_ - top_ >= count ? true : StackOverflow(); }

    // --- frames ---
    // Slot n of the current local, method-object or global frame; null after raising the
    // error when there is no such frame or n is not below its slot count.
    int32_t* LocalSlot(int32_t n) { return FrameSlot(localFrame_, n); }
    int32_t* ObjectSlot(int32_t n) { return FrameSlot(objectFrame_, n); }
    int32_t* GlobalSlot(int32_t n) { return FrameSlot(globalFrame_, n); }
    // The cached frames, null when there is none.
    CMemoryFrame* LocalFrame() const { return localFrame_ != &NoFrame() ? localFrame_ : nullptr; }
    CMemoryFrame* GlobalFrame() const { return globalFrame_ != &NoFrame() ? globalFrame_ : nullptr; }
    // Page numbers: the current local page (-1 for none), the current method object (-1
    // for none), the global page (-1 for none).
    int32_t LocalPage() const { return frames_.Top().localPage; }
    int32_t ObjectPage() const { return frames_.Top().objectPage; }
    int32_t GlobalPage() const { return globalPage_; }

    // Inline: every call and return selects frames.
    bool SelectLocalFrame() {
        const int32_t page = LocalPage();
        localFrame_ = &NoFrame();
        if (page == -1) return true;
        CMemoryFrame* frame = pages_.GetPage(page);
        if (!frame) return LocalFrameError(page);
        localFrame_ = frame;
        return true;
    }
    [[gnu::always_inline]] void SelectStructFrame() {
        CMemoryFrame* frame = pages_.GetPage(ObjectPage());
        objectFrame_ = frame ? frame : &NoFrame();
    }
    void SelectGlobalFrame() {
        const int32_t page = pages_.GetGlobalPageNumber();
        globalPage_ = page >= 0 ? page : -1;
        CMemoryFrame* frame = pages_.GetPage(globalPage_);
        globalFrame_ = frame ? frame : &NoFrame();
    }
    bool DeleteGlobalPage();
    // Execution stops, the peek lock is dropped and a running machine becomes halted.
    void Halt();

    // --- calls ---
    // The general ways in, which also raise the call errors; the dispatch loop calls
    // values-only functions inline (EnterValueFrame) and comes here for the rest, and
    // always while the profiler runs. Calls the program did not write itself (the
    // message function, the on-jump function) pass `profiled` false.
    bool CallFunction(int32_t function, bool profiled = true);
    // CALLMETHOD's work once its operand is read: the object lies below the arguments.
    bool CallMethod(int32_t function);
    bool CallMethodOn(int32_t objectPage, int32_t function);
    // INestedCaller: runs `function` on `objectPage` to its end inside the current instruction.
    bool CallNested(int32_t function, int32_t objectPage) override;
    // Runs comparison function `function` to its end in the same way: its first parameter
    // gets `second`, its second `first` (a string parameter takes its page over, reference
    // and structure parameters share theirs), and the one cell it returns comes back. False when
    // the function does not take two arguments, cannot be entered, stops the machine or
    // returns no value.
    bool CallComparator(int32_t function, int32_t first, int32_t second, int32_t& result);
    // Leaves the current frame; the cached frames are valid afterwards.
    ReturnResult Return(bool unwinding);
    // IPageErrorSink: the page table's errors, shown in the library error box.
    void PageFailed(PageError error, int32_t page, int32_t count) override;

    // --- errors ---
    bool FatalError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool InstructionError(const char* name, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // The continuable error with a CP932 text that is shown unchanged; true when shown.
    bool ShowErrorMsgBox(std::string_view text);
    // The continuable error; true only when the user chose continue.
    bool Warning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool IsErrorSkipped(std::string_view text) const;
    // Mnemonic of the instruction being executed (for messages of shared operations).
    const char* CurrentMnemonic() const;
    uint16_t CurrentOpcode() const { return opcode_; }

    // --- operand utilities shared by the instruction families ---
    // Pops a temporary string argument: its text is copied and the page released. Errors
    // are instruction errors named `name`.
    bool PopStringArgument(const char* name, std::string& text);
    // The game name as message boxes use it for a caption ("" without configuration).
    std::string GetGameNameString() const;
    // The running calls with a local page.
    int32_t CallStackDepth() const;
    // The stored name of the function at `depth` on the call stack (0 is the running one),
    // read through the debugger interfaces without the key test; empty outside the stack.
    std::string GetStackFunctionName(int32_t depth);

    // --- call frames, for the saves and the debugger ---
    // One record per running call, the bottom first (see CCallFrames); the four call
    // stacks are read from them. A restored frame's local page owns its slots: only the
    // calls made by this machine borrow arena cells.
    const CCallFrames& Frames() const { return frames_; }
    SCallStackViews CallStackViews() const { return frames_.Views(); }
    // The call table entry of a function number, or null.
    const SCallInfo* CallInfo(int32_t function) const {
        return static_cast<uint32_t>(function) < callCount_ ? callTable_ + function : nullptr;
    }
    // The load-time walk over the code: whether the fetch runs unchecked, and where
    // instructions start (a restored return offset or a debugger's IP must be one).
    const CCodeCheck& CodeCheck() const { return codeCheck_; }
    // The operand stack's cells, bottom first.
    std::span<const int32_t> OperandCells() const { return {stackBase_, static_cast<size_t>(top_ - stackBase_)}; }
    // Whether a constructor, destructor or comparator runs inside an instruction: its
    // caller is native code, which no snapshot can hold or replace.
    bool InNestedCall() const;
    // Replaces the IP, the operand stack, the call records and the page table with those
    // of a snapshot that passed CheckSnapshot; restored calls own their pages' slots.
    void RestoreSnapshot(const SResumeSnapshot& snapshot);

    // --- members the families and system calls use ---
    CMemoryFrameManager& Pages() { return pages_; }
    // The objects that stand for pages when library functions get them.
    CLibraryObjects& LibraryObjects() { return libraryObjects_; }
    CProgramImage& Image() { return image_; }
    CSaveStore& SaveStore() { return saveStore_; }
    SCompression& Compression() { return compression_; }
    void* OwnerWindow() const { return ownerWindow_; }

    // Host interfaces (borrowed; null until Init, some may stay null).
    IMainSystem* Host() const { return host_; }
    IWinMsg2* WinMsg() const { return winMsg_; }
    IWindow* Window() const { return window_; }
    IShutdown* Shutdown() const { return shutdown_; }
    IReset* Reset() const { return reset_; }
    IPentarPath* PentarPath() const { return pentarPath_; }
    IDrumalIni2* Ini() const { return ini_; }
    ITimer* Timer() const { return timer_; }

    // Execution state.
    bool ExecutionActive() const { return executionActive_; }
    void SetExecutionActive(bool active) { executionActive_ = active; }
    int32_t GetRunState() const { return runState_; }
    void SetRunState(int32_t state) { runState_ = state; }
    bool IsRunning() const { return running_; }
    void SetRunning(bool running) { running_ = running; }
    void SetSingleStep(bool step) { singleStep_ = step; }
    int32_t PeekLockCount() const { return peekLock_.Count(); }
    CVMPeekLock& PeekLock() { return peekLock_; }
    CVMSetTraceCallBack& TraceCallbackSetter() { return traceSetter_; }

    // The error dialog (a message box stand-in until the window exists). Tests replace it.
    void SetErrorDialogView(IErrorDialogView* view) { errorView_ = view; }

    // --- the call profiler (prepared at Init in debug mode) ---
    CCallProfiler& Profiler() { return profiler_; }
    bool Profiling() const { return profiling_; }
    // A measurement starts: the records cleared, the start taken, the calls counted.
    void StartProfiling();
    // The measurement ends and its report is written to `reportPath` (a system path; null:
    // nowhere); false when no file was written.
    bool StopProfiling(const char* reportPath);

    // --- execution ---
    // Loads a code body straight into the machine (Init without a host does this for
    // the code file); the tests drive the machine through it.
    bool LoadCode(const char* codeFileName);
    // One instruction through the dispatch table (the debug loop's step).
    void ExecuteInstruction();
    // Runs instructions while execution is active and, with `untilHalted`, while the
    // machine is running (run state 0). A quitting machine always stops.
    void RunInstructions(bool untilHalted);
    // Global objects, global constructor and main, as IVM::Run starts them.
    bool StartProgram();

  private:
    friend struct DispatchLoop;

    // The frame of "no frame": it has no slots, so every slot access through it is out of range.
    static CMemoryFrame& NoFrame() { return noFrame_; }
    static inline CMemoryFrame noFrame_{PAGE_KIND_LOCAL};
    int32_t* FrameSlot(CMemoryFrame* frame, int32_t n) {
        if (static_cast<uint32_t>(n) < static_cast<uint32_t>(frame->SlotCount())) return frame->Slots() + n;
        return SlotError(frame, n);
    }
    int32_t* SlotError(const CMemoryFrame* frame, int32_t n);
    // The errors of the inline operations above (out of line: they are rare).
    bool StackOverflow();
    bool StackUnderflow();
    bool JumpError(int32_t offset);
    bool CallDepthError();
    // Re-reads the three cached frames from the page table: pages can be released by any
    // instruction that is not carried out inline.
    void RefreshFrames();
    // What RefreshFrames does when `frame` is the only page about to be freed.
    void ForgetFrame(const CMemoryFrame* frame) {
        if (localFrame_ == frame) localFrame_ = &NoFrame();
        if (objectFrame_ == frame) objectFrame_ = &NoFrame();
        if (globalFrame_ == frame) globalFrame_ = &NoFrame();
    }
    // Return without its refresh; `framesKept` says whether the cached frames are still valid.
    ReturnResult LeaveFrame(bool unwinding, bool& framesKept);
    bool LocalFrameError(int32_t page);
    // Pushes the record of a call whose page `page` borrows the cells taken since `mark`,
    // and makes the page the current local frame.
    [[gnu::always_inline]] void PushFrame(int32_t kind, int32_t returnOffset, int32_t page, int32_t objectPage,
                                          const SCallInfo* call, CSlotArena::Mark mark, CMemoryFrame* frame) {
        SFrameRecord& record = frames_.Push();
        record.kind = kind;
        record.returnOffset = returnOffset;
        record.localPage = page;
        record.objectPage = objectPage;
        record.frame = frame;
        record.call = call;
        record.arenaMark = mark;
        localFrame_ = frame;
    }
    // The inline call: the frame of a direct function on arena cells, `argumentCount`
    // cells of `arguments` (the deepest first) copied into its first slots, the other
    // slots 0; the record pushed. The caller checked the depth; null when no page number
    // can be had (the table showed its message, with the record not yet pushed). The record
    // above the top is filled first, so that the call's values need no register meanwhile.
    [[gnu::always_inline]] CMemoryFrame* EnterValueFrame(const SCallInfo& call, int32_t kind, int32_t returnOffset,
                                                         int32_t objectPage, const int32_t* arguments,
                                                         int32_t argumentCount) {
        SFrameRecord& record = frames_.Next();
        record.kind = kind;
        record.returnOffset = returnOffset;
        record.objectPage = objectPage;
        record.call = &call;
        record.arenaMark = arena_.Top();
        int32_t* cells = arena_.Take(static_cast<uint32_t>(call.slotCount));
        CMemoryFrame* frame =
            pages_.CreateArenaLocalPage(call.number, call.codes, call.slotCount, cells, record.localPage);
        if (!frame) {
            arena_.CutBack(record.arenaMark);
            return nullptr;
        }
        // A few cells: one plain loop beats a library call.
        for (int32_t i = 0, count = call.slotCount; i < count; ++i)
            cells[i] = i < argumentCount ? arguments[i] : 0;
        record.frame = frame;
        frames_.Push();
        localFrame_ = frame;
        return frame;
    }
    // The general frame: the local page made by the page table on arena cells. Null when
    // the page cannot be made (nothing pushed).
    CMemoryFrame* EnterFrame(const SCallInfo& call, int32_t kind, int32_t returnOffset, int32_t objectPage);
    // The nested run of CallNested and CallComparator, with the arguments popped top first;
    // only constructors and destructors are `profiled`, not the comparisons.
    bool RunNested(const SCallInfo& call, int32_t objectPage, std::span<const int32_t> popped, bool profiled);
    // CallFunction's work: the call entered, not yet counted.
    bool EnterCallOf(int32_t function);
    // A call entered (`entered`) is counted while the profiler runs; `entered` comes back.
    bool Profiled(bool entered, int32_t function) {
        if (entered && profiling_) profiler_.EnterFunction(function);
        return entered;
    }
    // The profiler's leave of a returning frame: its page's owner is the function.
    void ProfileLeave(const SFrameRecord& leaving);
    // A call or method call of the general form once its arguments are popped (`popped`,
    // the top cell first): depth, frame, arguments stored, entry; false after the error.
    bool EnterCall(const SCallInfo& call, int32_t kind, int32_t objectPage, std::span<const int32_t> popped);
    // The error of a local page that cannot be made, naming the call instruction.
    bool LocalPageError();
    // After a frame's page was released: a page that outlives its call takes its cells
    // along, and the arena goes back to where it stood before the call.
    void GiveBackCells(int32_t page, CSlotArena::Mark mark);
    void BuildCallTable();

    bool InitInterfaces(IMainSystem* host);
    bool LoadProgram();
    bool CreateGlobalObjects();
    bool RunGlobalConstructor();
    bool CreateMainFunction();
    // The entry frame of main or the global constructor; false without a message when the
    // local page cannot be made.
    bool EnterFunction(const SFunction& function, int32_t returnOffset);
    void RunDebugLoop();
    bool BreakFileExists() const;

    bool ShowErrorDialog(std::string_view text, bool continueEnabled);
    std::vector<std::string> ErrorCallStack();
    void* GetGlobalInterface();

    // The owner window (the module handle has no use here).
    void* ownerWindow_ = nullptr;
    // The error box for other deliverables.
    SErrorMsgBox errorMsgBox_{*this};
    // Host interfaces.
    IWinMsg2* winMsg_ = nullptr;
    IWindow* window_ = nullptr;
    IMainSystem* host_ = nullptr;
    IShutdown* shutdown_ = nullptr;
    IReset* reset_ = nullptr;
    IIDEWnd* ideWindow_ = nullptr; // the development environment's window, for its output channel
    IPentarPath* pentarPath_ = nullptr;
    IDrumalIni2* ini_ = nullptr;
    ITimer* timer_ = nullptr;
    // The compression library, the program and its pages.
    SCompression compression_;
    CProgramImage image_;
    CMemoryFrameManager pages_{image_, *this, *this};
    CLibraryObjects libraryObjects_{pages_, image_};
    // The machine-wide interfaces handed out, and the debug file.
    CVMSetTraceCallBack traceSetter_{*this};
    CVMGameMsg gameMsg_{image_};
    CVMPeekLock peekLock_;
    CVMFuncListInterface funcList_{image_};
    std::unique_ptr<CVMGlobalWrapper> globalWrapper_;
    SDebugFile debugFile_;
    // The in-memory saves.
    CSaveStore saveStore_{compression_};
    // Execution registers and the code they run.
    std::vector<uint8_t> code_; // the code bytes and kCodePadding padding bytes
    CCodeCheck codeCheck_;
    std::vector<SCallInfo> calls_; // one per function number
    const SCallInfo* callTable_ = nullptr;
    uint32_t callCount_ = 0;
    const uint8_t* ip_ = nullptr;
    const uint8_t* codeStart_ = nullptr;
    const uint8_t* codeEnd_ = nullptr;
    bool executionActive_ = false;
    int32_t runState_ = RUN_STATE_RUNNING;
    bool running_ = true;
    bool singleStep_ = false;
    uint16_t opcode_ = 0; // the instruction being executed, for messages
    // The operand stack, the call records and the cells of the calls' local pages.
    std::unique_ptr<int32_t[]> stack_;
    int32_t* stackBase_ = nullptr;
    int32_t* stackLimit_ = nullptr;
    int32_t* top_ = nullptr; // next free cell
    CCallFrames frames_;
    CSlotArena arena_;
    // Frame caches, never null (NoFrame() when there is none).
    CMemoryFrame* localFrame_;
    CMemoryFrame* objectFrame_;
    CMemoryFrame* globalFrame_;
    int32_t globalPage_ = -1;
    // The skip record: offset -> texts skipped there.
    std::set<int32_t> skipOffsets_;
    std::map<int32_t, std::vector<std::string>> skipTexts_;

    // The call profiler; while profiling_ is set no call or return is carried out inline.
    CCallProfiler profiler_;
    bool profiling_ = false;

    // Set by a nested frame's RETURN, so CallNested can tell a finished callee from one
    // that stopped the machine.
    int32_t nestedReturns_ = 0;
    bool globalConstructorReturned_ = false;
    // The run ended because the machine halted with nobody to resume it (headless).
    bool endedHalted_ = false;
    IErrorDialogView* errorView_;
    // The debugger interfaces and the output channel, after the execution registers so
    // that these keep their places.
    CPomelVMDebug debug_{*this};
    SOutputIDE outputIDE_{*this};
};
