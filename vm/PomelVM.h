// CPomelVM: the virtual machine object, its execution registers, stacks and frame caches.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Compression.h"
#include "DebugFile.h"
#include "ErrorDialog.h"
#include "IVM.h"
#include "MachineInterfaces.h"
#include "MemoryFrame.h"
#include "MemoryFrameManager.h"
#include "NestedCaller.h"
#include "ProgramImage.h"
#include "SaveStore.h"
#include "VMStack.h"

class IDrumalIni2;
class IIDEWnd;
class IMainSystem;
class IPentarPath;
class IReset;
class IShutdown;
class ITimer;
class IWindow;
class IWinMsg2;

// How a frame was entered; RETURN unwinds by it.
enum CallKind : int32_t {
    CALL_KIND_ENTRY = 0,   // main and the global constructor
    CALL_KIND_CALL = 1,    // CALLFUNC, CALLFUNC2, on-jump and message calls
    CALL_KIND_METHOD = 2,  // method calls: also pops the method-object stack
    CALL_KIND_GLOBALS = 4, // bottom entry under everything
    CALL_KIND_NESTED = 5,  // constructors, destructors, sort comparisons: end the nested loop
};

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
// Instruction handlers (Instructions.h) work through the public operations below. The
// contract they rely on:
//  - the instruction pointer stands just after the opcode, and every operand word that
//    the opcode table lists for the instruction is there (the dispatcher checked the
//    length), so ReadOperand never reads outside the code;
//  - every failure is reported once, through FatalError or InstructionError (or an
//    operation below that reports for them), and the handler then returns false;
//  - the operand stack and the frame accessors check their bounds and report on their
//    own: a false or null answer means the error was raised already.
// Message formats of the error operations are UTF-8 literals as the sources write them;
// they are converted to CP932 once (platform::SystemText), the values are CP932.
class CPomelVM final : public IVM, public IVMDebugMode, public INestedCaller {
  public:
    static constexpr int32_t kOperandStackCells = 16384;
    static constexpr size_t kCodePadding =
        8; // bytes after the code, so an opcode read never leaves the buffer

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
    // The keyed lookup of the debugger interfaces (null until they exist).
    void* QueryDebugInterface(const GUID* iid, bool checkKey);

    // --- instruction stream ---
    // The next operand word, little-endian; the IP moves past it.
    int32_t ReadOperand() {
        int32_t value;
        std::memcpy(&value, ip_, 4);
        ip_ += 4;
        return value;
    }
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
    // Page numbers: the current local page (top of the local-page stack, -1 for none), the
    // current method object (-1 when the stack is empty), the global page (-1 for none).
    int32_t LocalPage() const { return localPages_.IsEmpty() ? -1 : localPages_.Top(); }
    int32_t ObjectPage() const { return methodObjects_.IsEmpty() ? -1 : methodObjects_.Top(); }
    int32_t GlobalPage() const { return globalPage_; }

    // Inline: every call and return selects frames.
    bool PushLocalPage(int32_t page) { return PushCallStack(localPages_, page) && SelectLocalFrame(); }
    bool SelectLocalFrame() {
        const int32_t page = LocalPage();
        localFrame_ = &NoFrame();
        if (page == -1) return true;
        CMemoryFrame* frame = pages_.GetPage(page);
        if (!frame) return LocalFrameError(page);
        localFrame_ = frame;
        return true;
    }
    void SelectStructFrame() {
        CMemoryFrame* frame = methodObjects_.IsEmpty() ? nullptr : pages_.GetPage(methodObjects_.Top());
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
    bool CallFunction(int32_t function);
    bool CallMethodOn(int32_t objectPage, int32_t function);
    // INestedCaller: runs `function` on `objectPage` to its end inside the current instruction.
    bool CallNested(int32_t function, int32_t objectPage) override;
    // Leaves the current frame; the cached frames are valid afterwards.
    ReturnResult Return(bool unwinding);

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
    // Function names on the call stack from the current function (depth 0) down.
    int32_t CallStackDepth() const;
    const SFunction* CallStackFunction(int32_t depth) const;

    // --- members the families and system calls use ---
    CMemoryFrameManager& Pages() { return pages_; }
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

    VMStack& ReturnStack() { return returns_; }
    VMStack& LocalPageStack() { return localPages_; }
    VMStack& CallKindStack() { return callKinds_; }
    VMStack& MethodObjectStack() { return methodObjects_; }
    // Pushes onto one of the call stacks; a full stack is a fatal error (false).
    bool PushCallStack(VMStack& stack, int32_t value) { return stack.Push(value) || CallDepthError(); }

    // The error dialog (a message box stand-in until the window exists). Tests replace it.
    void SetErrorDialogView(IErrorDialogView* view) { errorView_ = view; }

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
    std::vector<std::string> ErrorCallStack() const;
    void* GetGlobalInterface();

    // 1-2: owner window (the module handle has no use here)
    void* ownerWindow_ = nullptr;
    // 3: error box for other deliverables
    SErrorMsgBox errorMsgBox_{*this};
    // 5: host interfaces
    IWinMsg2* winMsg_ = nullptr;
    IWindow* window_ = nullptr;
    IMainSystem* host_ = nullptr;
    IShutdown* shutdown_ = nullptr;
    IReset* reset_ = nullptr;
    IIDEWnd* ideWindow_ = nullptr; // the development environment's window, for its output channel
    IPentarPath* pentarPath_ = nullptr;
    IDrumalIni2* ini_ = nullptr;
    ITimer* timer_ = nullptr;
    // 6-8
    SCompression compression_;
    CProgramImage image_;
    CMemoryFrameManager pages_{image_, *this};
    // 9-12
    CVMSetTraceCallBack traceSetter_{*this};
    CVMGameMsg gameMsg_{image_};
    CVMPeekLock peekLock_;
    CVMFuncListInterface funcList_{image_};
    std::unique_ptr<CVMGlobalWrapper> globalWrapper_;
    SDebugFile debugFile_;
    // 14
    CSaveStore saveStore_{compression_};
    // 15: execution registers
    std::vector<uint8_t> code_; // the code bytes and kCodePadding zero bytes
    const uint8_t* ip_ = nullptr;
    const uint8_t* codeStart_ = nullptr;
    const uint8_t* codeEnd_ = nullptr;
    bool executionActive_ = false;
    int32_t runState_ = RUN_STATE_RUNNING;
    bool running_ = true;
    bool singleStep_ = false;
    uint16_t opcode_ = 0; // the instruction being executed, for messages
    // 16: operand stack and call stacks
    std::unique_ptr<int32_t[]> stack_;
    int32_t* stackBase_ = nullptr;
    int32_t* stackLimit_ = nullptr;
    int32_t* top_ = nullptr; // next free cell
    VMStack returns_;
    VMStack localPages_;
    VMStack callKinds_;
    VMStack methodObjects_;
    // 17: frame caches, never null (NoFrame() when there is none)
    CMemoryFrame* localFrame_;
    CMemoryFrame* objectFrame_;
    CMemoryFrame* globalFrame_;
    int32_t globalPage_ = -1;
    // 18: skip record: offset -> texts skipped there
    std::set<int32_t> skipOffsets_;
    std::map<int32_t, std::vector<std::string>> skipTexts_;

    // Set by a nested frame's RETURN, so CallNested can tell a finished callee from one
    // that stopped the machine.
    int32_t nestedReturns_ = 0;
    bool globalConstructorReturned_ = false;
    // The run ended because the machine halted with nobody to resume it (headless).
    bool endedHalted_ = false;
    IErrorDialogView* errorView_;
};
