// Calls and returns in their general form (the dispatch loop makes the calls of direct
// functions and most returns itself), the nested call, and FT_ASSIGNS.
#include "Instructions.h"
#include "PomelVM.h"
#include "TypeCodes.h"

#include <algorithm>
#include <span>

namespace {

// The arguments of a call, popped the top cell first.
struct SArgumentCells {
    int32_t cells[CCallFrames::kMaxArgumentCells];
    int32_t count = 0;

    std::span<const int32_t> Popped() const { return {cells, static_cast<size_t>(count)}; }
};

bool PopArguments(CPomelVM& vm, const SFunction& function, SArgumentCells& arguments) {
    // The count comes from the loaded function, and the cells are a fixed array, so the range is
    // checked before a cell is popped.
    if (function.argumentCount < 0 || function.argumentCount > CCallFrames::kMaxArgumentCells)
        return vm.InstructionError(vm.CurrentMnemonic(), "引数の数が不正です (%d)", function.argumentCount);
    arguments.count = function.argumentCount;
    return vm.PopCells(arguments.cells, arguments.count);
}

bool NullObject(CPomelVM& vm) {
    return vm.InstructionError("CALLMETHOD", "NULLオブジェクトからメソッドが呼び出されました");
}

} // namespace

// Takes the call's cells from the arena, creates the local page on them and pushes the record
// last. On failure the cells go back and no record exists, so the caller has nothing to undo.
CMemoryFrame* CPomelVM::EnterFrame(const SCallInfo& call, int32_t kind, int32_t returnOffset, int32_t objectPage) {
    const CSlotArena::Mark mark = arena_.Top();
    int32_t* cells = arena_.Take(static_cast<uint32_t>(call.slotCount));
    int32_t page = -1;
    CMemoryFrame* frame = pages_.CreateLocalPage(*call.function, page, cells);
    if (!frame) {
        arena_.CutBack(mark);
        return nullptr;
    }
    PushFrame(kind, returnOffset, page, objectPage, &call, mark, frame);
    return frame;
}

// A page can outlive its call when something else still holds it. It must then stop borrowing
// before the cut, because the next call takes the same cells.
void CPomelVM::GiveBackCells(int32_t page, CSlotArena::Mark mark) {
    // Only the page of the call that took them borrows the cells above the mark.
    if (CMemoryFrame* kept = pages_.GetPage(page); kept && kept->BorrowsSlots()) kept->OwnSlots();
    arena_.CutBack(mark);
}

bool CPomelVM::LocalPageError() {
    return opcode_ == OP_CALLFUNC || opcode_ == OP_CALLFUNC2
               ? FatalError("ローカルページの作成に失敗：命令コード【 CALLFUNC 】")
               : FatalError("ローカルページの作成に失敗：命令コード【 CALLMETHOD 】");
}

// The general entry: the frame comes first, since the arguments are stored into its page, and the
// jump comes last. CodeOffset() is read while ip_ still stands in the caller, which makes it the
// return offset.
bool CPomelVM::EnterCall(const SCallInfo& call, int32_t kind, int32_t objectPage, std::span<const int32_t> popped) {
    // Push does not check the array's end, so a full stack must be refused before EnterFrame.
    if (frames_.IsFull()) return CallDepthError();
    if (!EnterFrame(call, kind, CodeOffset(), objectPage)) return LocalPageError();
    // A method call changes the object in effect. CALL_KIND_CALL is given the caller's object, so
    // its selection still holds.
    if (kind == CALL_KIND_METHOD) SelectStructFrame();
    if (!popped.empty() && !pages_.StoreArguments(popped, LocalPage()))
        return FatalError("関数内変数の値設定で失敗：命令コード【 CALLFUNC 】");
    return JumpTo(call.address);
}

bool CPomelVM::CallFunction(int32_t function, bool profiled) {
    // The entry is an argument of Profiled, so it has already succeeded or failed when Profiled
    // runs.
    return profiled ? Profiled(EnterCallOf(function), function) : EnterCallOf(function);
}

bool CPomelVM::EnterCallOf(int32_t function) {
    const SCallInfo* call = CallInfo(function);
    if (!call) return FatalError("存在しない関数番号%d：命令コード【 CALLFUNC 】", function);
    if (!call->direct) {
        SArgumentCells arguments;
        return PopArguments(*this, *call->function, arguments) &&
               EnterCall(*call, CALL_KIND_CALL, ObjectPage(), arguments.Popped());
    }
    // Values only: the arguments go straight from the operand stack into the slots.
    if (StackDepth() < call->argumentCount) return StackUnderflow();
    // Lowering top_ leaves the argument cells in place, and EnterValueFrame reads them from there.
    // With two arguments top_ now points at the one pushed first. Nothing may be pushed before
    // they are copied.
    top_ -= call->argumentCount;
    if (frames_.IsFull()) return CallDepthError();
    if (!EnterValueFrame(*call, CALL_KIND_CALL, CodeOffset(), ObjectPage(), top_, call->argumentCount))
        return LocalPageError();
    return JumpTo(call->address);
}

bool CPomelVM::CallMethod(int32_t function) {
    const SCallInfo* call = CallInfo(function);
    if (!call) return FatalError("存在しない関数番号%d：命令コード【 CALLFUNC 】", function);
    SArgumentCells arguments;
    int32_t object;
    // The object lies below the arguments, so it is popped after them.
    if (!PopArguments(*this, *call->function, arguments) || !Pop(object)) return false;
    if (object == -1) return NullObject(*this);
    return Profiled(EnterCall(*call, CALL_KIND_METHOD, object, arguments.Popped()), function);
}

// For callers that already have the object from a slot: the operand stack is not touched and no
// arguments are stored.
bool CPomelVM::CallMethodOn(int32_t objectPage, int32_t function) {
    if (objectPage == -1) return NullObject(*this);
    const SCallInfo* call = CallInfo(function);
    if (!call) return FatalError("存在しない関数番号%d：命令コード【 CALLFUNC 】", function);
    return Profiled(EnterCall(*call, CALL_KIND_METHOD, objectPage, {}), function);
}

bool CPomelVM::CallNested(int32_t function, int32_t objectPage) {
    const SCallInfo* call = CallInfo(function);
    // An unknown function gives false here without raising an error, unlike the call instructions.
    return call && RunNested(*call, objectPage, {}, true);
}

// The arguments are listed as if popped, top cell first, so parameter 0 receives second and
// parameter 1 receives first. With first 7 and second 9, slot 0 holds 9 and slot 1 holds 7.
bool CPomelVM::CallComparator(int32_t function, int32_t first, int32_t second, int32_t& result) {
    const SCallInfo* call = CallInfo(function);
    if (!call || call->function->argumentCount != 2) return false;
    // A structure parameter takes its page over: the caller's element gets a share of
    // its own, which the frame releases.
    for (int32_t parameter = 0; parameter < 2 && parameter < call->slotCount; ++parameter) {
        const int32_t cell = parameter == 0 ? second : first;
        if (call->codes[parameter] == VMT_STRUCT && pages_.GetPage(cell)) pages_.AddRefPage(cell);
    }
    const int32_t depth = StackDepth();
    const int32_t popped[] = {first, second};
    // The comparison must leave exactly one more cell than before; with any other depth there is
    // no result to pop.
    if (!RunNested(*call, ObjectPage(), popped, false) || StackDepth() != depth + 1) return false;
    return Pop(result);
}

// Runs a function to its end before returning to the C++ caller, by starting the instruction loop
// again inside the current instruction. ip_ and opcode_ belong to that outer instruction, so they
// are saved here and put back after the run.
bool CPomelVM::RunNested(const SCallInfo& call, int32_t objectPage, std::span<const int32_t> popped,
                         bool profiled) {
    const uint8_t* const savedIp = ip_;
    const uint16_t savedOpcode = opcode_;
    const int32_t depth = frames_.Count();
    if (!JumpTo(call.address)) return false;
    if (frames_.IsFull()) return CallDepthError();
    // A function of values only takes its arguments (at most the two of a comparison)
    // straight into its frame, as the dispatch loop's calls do; the others go by the page
    // table's rules for each parameter.
    const bool direct =
        call.direct && popped.size() == static_cast<size_t>(call.argumentCount) && popped.size() <= 2;
    int32_t arguments[2] = {};
    // Popped order is top first, while EnterValueFrame wants the cells as they lie on the stack,
    // so {7, 9} becomes {9, 7}.
    if (direct) std::reverse_copy(popped.begin(), popped.end(), arguments);
    // The return offset of 0 is a filler: LeaveFrame finishes a nested record before it looks at
    // the offset.
    if (!(direct ? EnterValueFrame(call, CALL_KIND_NESTED, 0, objectPage, arguments, call.argumentCount)
                 : EnterFrame(call, CALL_KIND_NESTED, 0, objectPage))) {
        // Nothing ran and nothing was pushed.
        ip_ = savedIp;
        opcode_ = savedOpcode;
        return false;
    }
    // The new record may carry another object, so the struct frame is selected before the callee
    // or StoreArguments can depend on it.
    SelectStructFrame();
    if (!direct && !popped.empty() && !pages_.StoreArguments(popped, LocalPage())) {
        ip_ = savedIp;
        opcode_ = savedOpcode;
        return FatalError("関数内変数の値設定で失敗：命令コード【 CALLFUNC 】");
    }
    if (profiled) Profiled(true, call.number);
    RunInstructions(false);
    // The callee's RETURN took its record off; anything else stopped the machine inside it
    // (and its records stay, for the error's call stack).
    const bool returned = frames_.Count() == depth && runState_ != RUN_STATE_QUIT;
    ip_ = savedIp;
    opcode_ = savedOpcode;
    SelectStructFrame();
    // LeaveFrame cleared the flag to end the inner loop; setting it again lets the outer loop go
    // on. After a stop inside the callee it is left as it is.
    if (returned) executionActive_ = true;
    return returned;
}

ReturnResult CPomelVM::Return(bool unwinding) {
    bool framesKept = false;
    // framesKept becomes true just on the path that frees a page of values, where no program code
    // can have changed the cached frames.
    const ReturnResult result = LeaveFrame(unwinding, framesKept);
    // The cached frames are read again unless they are known to be valid.
    if (!framesKept) RefreshFrames();
    return result;
}

ReturnResult CPomelVM::LeaveFrame(bool unwinding, bool& framesKept) {
    // A copy, because after the Pop the destructors run by the release may push records over this
    // one.
    const SFrameRecord leaving = frames_.Top();
    // Both bottom kinds return before the Pop, so record 0 stays in place.
    if (leaving.kind == CALL_KIND_NONE) {
        FatalError("状態が枯渇：命令コード【 RETURN 】");
        return ReturnResult::Failed;
    }
    if (leaving.kind == CALL_KIND_GLOBALS) return ReturnResult::BottomReached;
    // Must come before the release, as the profiler reads the owner from the page.
    if (profiling_) ProfileLeave(leaving);
    frames_.Pop();
    if (leaving.HasObject()) SelectStructFrame();
    const int32_t page = leaving.localPage;
    if (!SelectLocalFrame()) {
        GiveBackCells(page, leaving.arenaMark);
        FatalError("関数呼び出しよりリターンの数が多い：命令コード【 RETURN 】");
        return ReturnResult::Failed;
    }
    // A page of values only is freed without running any code, so only a cached frame
    // of that page goes; any other release may run destructors that free pages.
    CMemoryFrame* const frame = pages_.GetPage(page);
    if (frame && CMemoryFrameManager::IsValuePage(*frame)) {
        // The cached pointer is dropped while the frame is still valid, then the page is freed,
        // and its cells are cut from the arena last.
        ForgetFrame(frame);
        pages_.FreeValuePage(page, *frame);
        arena_.CutBack(leaving.arenaMark);
        framesKept = true;
    } else {
        // If releasing the slots fails, the page release is not tried, but the cells go back in
        // either case before the error is raised.
        const bool slotsReleased = pages_.ReleaseSlots(page);
        const bool released = slotsReleased && pages_.ReleasePage(page);
        GiveBackCells(page, leaving.arenaMark);
        if (!slotsReleased) {
            InstructionError("RETURN", "関数ページの要素解放に失敗しました");
            return ReturnResult::Failed;
        }
        if (!released) {
            FatalError("ローカルページの削除に失敗：命令コード【 RETURN 】");
            return ReturnResult::Failed;
        }
    }
    // While unwinding, arriving at the bottom ends the work here, and the return offset is not
    // followed.
    if (LocalPage() < 0 && unwinding) return ReturnResult::BottomReached;
    // No jump is made: RunNested restores the instruction pointer once its loop ends.
    if (leaving.kind == CALL_KIND_NESTED) {
        executionActive_ = false;
        return ReturnResult::Continued;
    }
    const int32_t offset = leaving.returnOffset;
    if (offset == -2) {
        executionActive_ = false;
        globalConstructorReturned_ = true;
        return ReturnResult::Continued;
    }
    if (offset == -1) {
        // Dropped first so that the stack count in the message shows leftovers and not main's own
        // result. The global page goes before the page count for the same reason.
        if (top_ != stackBase_) --top_; // main's result
        DeleteGlobalPage();
        framesKept = false; // the teardown may have run destructors
        FatalError("main関数の処理が終わりました。\nVMスタック残り = %d\n実在ページ数 = %d", StackDepth(),
                   pages_.CountPages());
        return ReturnResult::Continued;
    }
    return JumpTo(offset) ? ReturnResult::Continued : ReturnResult::Failed;
}

void CPomelVM::ProfileLeave(const SFrameRecord& leaving) {
    // A page the program already ended early may be gone; then no leave is recorded.
    if (const CMemoryFrame* page = pages_.GetPage(leaving.localPage)) profiler_.LeaveFunction(page->owner);
}

void CPomelVM::StartProfiling() {
    profiler_.Start();
    profiling_ = true;
}

bool CPomelVM::StopProfiling(const char* reportPath) {
    profiler_.Stop();
    profiling_ = false;
    // Profiling is already off at this point, so a null path just skips the report and gives
    // false.
    return reportPath && profiler_.WriteReport(reportPath);
}

bool Op_CALLFUNC2(CPomelVM& vm) {
    int32_t ignored, function;
    if (!vm.Pop(ignored, function)) return false;
    // Zero is what FT_ASSIGNS stores when a name does not fit, so such a value is reported here
    // when it is called.
    if (function == 0) return vm.FatalError("ヌル関数が呼び出されました：命令コード【 CALLFUNC2 】");
    return vm.CallFunction(function);
}

bool Op_SH_STRUCTREF_CALLMETHOD_NO_PARAM(CPomelVM& vm) {
    const int32_t member = vm.ReadOperand();
    const int32_t function = vm.ReadOperand();
    const int32_t* object = vm.ObjectSlot(member);
    // Both operands are read before the call, because EnterCall takes the current code offset as
    // the place to return to.
    return object && vm.CallMethodOn(*object, function);
}

bool Op_SH_STRUCTREF2_CALLMETHOD_NO_PARAM(CPomelVM& vm) {
    const int32_t member = vm.ReadOperand();
    const int32_t slot = vm.ReadOperand();
    const int32_t function = vm.ReadOperand();
    const int32_t* holder = vm.ObjectSlot(member);
    if (!holder) return false;
    int32_t object;
    // One step further than the form above: the member names a page, and the object is taken from
    // a slot of that page.
    if (!vm.Pages().GetSlot(*holder, slot, object))
        return vm.InstructionError("SH_STRUCTREF2_CALLMETHOD_NO_PARAM",
                                   "範囲外アクセスエラー (Page = %d, Index = %d)", *holder, slot);
    return vm.CallMethodOn(object, function);
}

bool Op_FT_ASSIGNS(CPomelVM& vm) {
    int32_t functionType, stringPage, index, page;
    if (!vm.Pop(functionType, stringPage, index, page)) return false;
    const CMemoryFrame* text = vm.Pages().GetPage(stringPage);
    if (!text)
        return vm.FatalError("ページフレームの取得に失敗１:%d：命令コード【 FT_ASSIGNS 】", stringPage);
    // Stays 0 when the type is unknown, no function has the name or the signatures differ. None of
    // these is an error here; the assignment still happens.
    int32_t value = 0;
    int32_t number = -1;
    const SFunction* type = vm.Image().GetFunctionType(functionType);
    if (type && vm.Image().FindFunctionNumber(text->GetText(), number)) {
        const SFunction* function = vm.Image().GetFunction(number);
        if (function && CProgramImage::SignaturesEqual(*function, *type)) value = number;
    }
    if (!vm.Pages().SetSlot(page, index, value))
        return vm.InstructionError("FT_ASSIGNS", "オブジェクト範囲外エラー Page=%d,Index=%d", page, index);
    // The string's page goes back on the stack, so the assignment leaves its right side as the
    // result.
    return vm.Push(stringPage);
}
