// Calls and returns: function and method calls, the nested call, RETURN and FT_ASSIGNS.
#include "Instructions.h"
#include "PomelVM.h"

#include <algorithm>

namespace {
constexpr int32_t kMaxArgumentCells = 256;

// The arguments of a call, popped the top cell first.
struct SArgumentCells {
    int32_t cells[kMaxArgumentCells];
    int32_t count = 0;
};

bool PopArguments(CPomelVM& vm, const SFunction& function, SArgumentCells& arguments) {
    if (function.argumentCount < 0 || function.argumentCount > kMaxArgumentCells)
        return vm.InstructionError(vm.CurrentMnemonic(), "引数の数が不正です (%d)", function.argumentCount);
    arguments.count = function.argumentCount;
    return vm.PopCells(arguments.cells, arguments.count);
}

bool StoreArguments(CPomelVM& vm, const SArgumentCells& arguments, int32_t page) {
    if (arguments.count == 0) return true;
    if (!vm.Pages().StoreArguments(std::span<const int32_t>(arguments.cells, arguments.count), page))
        return vm.FatalError("関数内変数の値設定で失敗：命令コード【 CALLFUNC 】");
    return true;
}

// Enters `function` on `objectPage` after the arguments were popped (method calls).
bool EnterMethod(CPomelVM& vm, const SFunction& function, int32_t objectPage,
                 const SArgumentCells& arguments) {
    if (!vm.PushCallStack(vm.CallKindStack(), CALL_KIND_METHOD) ||
        !vm.PushCallStack(vm.MethodObjectStack(), objectPage))
        return false;
    vm.SelectStructFrame();
    int32_t page = -1;
    if (!vm.Pages().CreateLocalPage(function, page))
        return vm.FatalError("ローカルページの作成に失敗：命令コード【 CALLMETHOD 】");
    if (!vm.PushLocalPage(page) || !StoreArguments(vm, arguments, page)) return false;
    return vm.PushCallStack(vm.ReturnStack(), vm.CodeOffset()) && vm.JumpTo(function.address);
}

const SFunction* MethodFunction(CPomelVM& vm, int32_t function) {
    const SFunction* record = vm.Image().GetFunction(function);
    if (!record) vm.FatalError("存在しない関数番号%d：命令コード【 CALLFUNC 】", function);
    return record;
}

bool NullObject(CPomelVM& vm) {
    return vm.InstructionError("CALLMETHOD", "NULLオブジェクトからメソッドが呼び出されました");
}
} // namespace

bool CPomelVM::CallFunction(int32_t function) {
    const SFunction* record = image_.GetFunction(function);
    if (!record) return FatalError("存在しない関数番号%d：命令コード【 CALLFUNC 】", function);
    // Arguments that are all values go straight from the operand stack into the slots:
    // popped in place (nothing pushes before they are copied), the deepest to slot 0.
    const bool direct = record->valuesOnly && record->argumentCount <= kMaxArgumentCells;
    SArgumentCells arguments;
    const int32_t* cells = nullptr;
    if (direct) {
        if (StackDepth() < record->argumentCount) return StackUnderflow();
        top_ -= record->argumentCount;
        cells = top_;
    } else if (!PopArguments(*this, *record, arguments)) {
        return false;
    }
    if (!PushCallStack(callKinds_, CALL_KIND_CALL)) return false;
    int32_t page = -1;
    if (!pages_.CreateLocalPage(*record, page))
        return FatalError("ローカルページの作成に失敗：命令コード【 CALLFUNC 】");
    if (!PushLocalPage(page)) return false;
    if (direct)
        std::copy_n(cells, record->argumentCount, localFrame_->Slots());
    else if (!StoreArguments(*this, arguments, page))
        return false;
    return PushCallStack(returns_, CodeOffset()) && JumpTo(record->address);
}

bool CPomelVM::CallMethodOn(int32_t objectPage, int32_t function) {
    if (objectPage == -1) return NullObject(*this);
    const SFunction* record = MethodFunction(*this, function);
    return record && EnterMethod(*this, *record, objectPage, SArgumentCells{});
}

bool CPomelVM::CallNested(int32_t function, int32_t objectPage) {
    const SFunction* record = image_.GetFunction(function);
    if (!record) return false;
    const uint8_t* const savedIp = ip_;
    const uint16_t savedOpcode = opcode_;
    const int32_t depth = callKinds_.Count();
    const int32_t methodDepth = methodObjects_.Count();
    auto restore = [&] {
        ip_ = savedIp;
        opcode_ = savedOpcode;
        int32_t unused;
        while (methodObjects_.Count() > methodDepth && methodObjects_.Pop(unused)) {
        }
        SelectStructFrame();
    };
    if (!JumpTo(record->address)) return false;
    if (!PushCallStack(callKinds_, CALL_KIND_NESTED) || !PushCallStack(methodObjects_, objectPage))
        return false;
    SelectStructFrame();
    int32_t page = -1;
    if (!pages_.CreateLocalPage(*record, page)) {
        // Nothing ran: take back what was pushed.
        int32_t unused;
        callKinds_.Pop(unused);
        restore();
        return false;
    }
    if (!PushLocalPage(page)) return false;
    RunInstructions(false);
    // The callee's RETURN took its frame off; anything else stopped the machine inside it.
    const bool returned = callKinds_.Count() == depth && runState_ != RUN_STATE_QUIT;
    restore();
    if (returned) executionActive_ = true;
    return returned;
}

ReturnResult CPomelVM::Return(bool unwinding) {
    bool framesKept = false;
    const ReturnResult result = LeaveFrame(unwinding, framesKept);
    // The cached frames are read again unless they are known to be valid.
    if (!framesKept) RefreshFrames();
    return result;
}

ReturnResult CPomelVM::LeaveFrame(bool unwinding, bool& framesKept) {
    if (callKinds_.IsEmpty()) {
        FatalError("状態が枯渇：命令コード【 RETURN 】");
        return ReturnResult::Failed;
    }
    const int32_t kind = callKinds_.Top();
    if (kind == CALL_KIND_GLOBALS) return ReturnResult::BottomReached;
    if (kind == CALL_KIND_METHOD) {
        int32_t object;
        methodObjects_.Pop(object);
        SelectStructFrame();
    }
    int32_t popped;
    callKinds_.Pop(popped);
    int32_t page = -1;
    if (!localPages_.Pop(page) || !SelectLocalFrame()) {
        FatalError("関数呼び出しよりリターンの数が多い：命令コード【 RETURN 】");
        return ReturnResult::Failed;
    }
    // A page of values only is freed without running any code, so only a cached frame
    // of that page goes; any other release may run destructors that free pages.
    const CMemoryFrame* const frame = pages_.GetPage(page);
    if (frame && CMemoryFrameManager::IsValuePage(*frame)) {
        ForgetFrame(frame);
        pages_.FreeValuePage(page);
        framesKept = true;
    } else {
        if (!pages_.ReleaseSlots(page)) {
            InstructionError("RETURN", "関数ページの要素解放に失敗しました");
            return ReturnResult::Failed;
        }
        if (!pages_.ReleasePage(page)) {
            FatalError("ローカルページの削除に失敗：命令コード【 RETURN 】");
            return ReturnResult::Failed;
        }
    }
    if (localPages_.IsEmpty()) {
        FatalError("ローカルページの取得に失敗：命令コード【 RETURN 】");
        return ReturnResult::Failed;
    }
    if (localPages_.Top() < 0 && unwinding) return ReturnResult::BottomReached;
    if (kind == CALL_KIND_NESTED) {
        executionActive_ = false;
        return ReturnResult::Continued;
    }
    int32_t offset;
    if (!returns_.Pop(offset)) {
        FatalError("命令コード【 RETURN 】でIP_Popを実行できません");
        return ReturnResult::Failed;
    }
    if (offset == -2) {
        executionActive_ = false;
        globalConstructorReturned_ = true;
        return ReturnResult::Continued;
    }
    if (offset == -1) {
        if (top_ != stackBase_) --top_; // main's result
        DeleteGlobalPage();
        framesKept = false; // the teardown may have run destructors
        FatalError("main関数の処理が終わりました。\nVMスタック残り = %d\n実在ページ数 = %d", StackDepth(),
                   pages_.CountPages());
        return ReturnResult::Continued;
    }
    return JumpTo(offset) ? ReturnResult::Continued : ReturnResult::Failed;
}

bool Op_CALLFUNC2(CPomelVM& vm) {
    int32_t ignored, function;
    if (!vm.Pop(ignored, function)) return false;
    if (function == 0) return vm.FatalError("ヌル関数が呼び出されました：命令コード【 CALLFUNC2 】");
    return vm.CallFunction(function);
}

bool Op_CALLMETHOD(CPomelVM& vm) {
    const SFunction* record = MethodFunction(vm, vm.ReadOperand());
    if (!record) return false;
    SArgumentCells arguments;
    int32_t object;
    if (!PopArguments(vm, *record, arguments) || !vm.Pop(object)) return false;
    if (object == -1) return NullObject(vm);
    return EnterMethod(vm, *record, object, arguments);
}

bool Op_THISCALLMETHOD_NOPARAM(CPomelVM& vm) {
    const int32_t function = vm.ReadOperand();
    return vm.CallMethodOn(vm.ObjectPage(), function);
}

bool Op_SH_STRUCTREF_CALLMETHOD_NO_PARAM(CPomelVM& vm) {
    const int32_t member = vm.ReadOperand();
    const int32_t function = vm.ReadOperand();
    const int32_t* object = vm.ObjectSlot(member);
    return object && vm.CallMethodOn(*object, function);
}

bool Op_SH_STRUCTREF2_CALLMETHOD_NO_PARAM(CPomelVM& vm) {
    const int32_t member = vm.ReadOperand();
    const int32_t slot = vm.ReadOperand();
    const int32_t function = vm.ReadOperand();
    const int32_t* holder = vm.ObjectSlot(member);
    if (!holder) return false;
    int32_t object;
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
    int32_t value = 0;
    int32_t number = -1;
    const SFunction* type = vm.Image().GetFunctionType(functionType);
    if (type && vm.Image().FindFunctionNumber(text->GetText(), number)) {
        const SFunction* function = vm.Image().GetFunction(number);
        if (function && CProgramImage::SignaturesEqual(*function, *type)) value = number;
    }
    if (!vm.Pages().SetSlot(page, index, value))
        return vm.InstructionError("FT_ASSIGNS", "オブジェクト範囲外エラー Page=%d,Index=%d", page, index);
    return vm.Push(stringPage);
}
