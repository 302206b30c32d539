// The dispatch loop: opcode fetch (with its bounds check, or without it for a code proven
// whole at load), the inline instructions with the calls and returns of direct functions,
// the handler table, and the loop's one way out on an error.
#include "InstructionContext.h"
#include "Instructions.h"
#include "PomelVM.h"
#include "VariableAccess.h"

#include <cassert>
#include <climits>
#include <cstring>

// The dispatch style: a switch, or GCC's labels as values with the table of labels that
// the switch would compile to (no range check, one indirect jump per instruction).
#if defined(__GNUC__) && !defined(ORBISK_DISPATCH_SWITCH)
#define VM_COMPUTED_GOTO 1
#endif

namespace {

// Bytes of each instruction, opcode included; the extra last row covers every opcode above 241.
constexpr auto kInstructionLength = [] {
    struct {
        uint8_t bytes[kDispatchTableSize];
    } lengths{};
    for (size_t op = 0; op < kOpcodeCount; ++op) {
        size_t operands = 0;
        while (kOpcodeTable[op].operandKinds[operands] != '\0')
            ++operands;
        lengths.bytes[op] = static_cast<uint8_t>(2 + 4 * operands);
    }
    lengths.bytes[kOpcodeCount] = 2;
    return lengths;
}();

inline int32_t ReadCell(const uint8_t* p) {
    int32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

inline uint16_t ReadOpcode(const uint8_t* p) {
    uint16_t value;
    std::memcpy(&value, p, 2);
    return value;
}

inline float AsFloat(int32_t bits) {
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

inline int32_t AsBits(float value) {
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Truncation toward zero; NaN and values outside the 32-bit range give INT_MIN.
inline int32_t FloatToInt(float value) {
    return value >= -2147483648.0f && value < 2147483648.0f ? static_cast<int32_t>(value) : INT_MIN;
}

// Wrap-around arithmetic without signed overflow.
inline int32_t Wrap(uint32_t value) {
    return static_cast<int32_t>(value);
}

// Which opcodes the loop carries out itself (VM_INLINE_OPCODES).
constexpr auto kInlineOpcode = [] {
    struct {
        bool flags[kDispatchTableSize];
    } inlineOpcodes{};
#define VM_INLINE_FLAG(name) inlineOpcodes.flags[OP_##name] = true;
    VM_INLINE_OPCODES(VM_INLINE_FLAG)
#undef VM_INLINE_FLAG
    return inlineOpcodes;
}();

} // namespace

// Runs the loop. With `kSingle`, exactly one instruction: the one at the IP, or, when
// `decoded` is an opcode, that one with the IP already past it (its table entry). With
// `kWhole` the code was proven whole at load (CCodeCheck): the fetch and the jumps skip
// their bounds checks, and only falling off the end, which reads the padding's undefined
// opcode, still has to be caught.
struct DispatchLoop {
    template <bool kSingle, bool kWhole> static void Execute(CPomelVM& vm, int32_t decoded, bool untilHalted);

    // The call table entry of `function`; a number outside the table gets an entry that is
    // not direct, so the inline calls test one flag for both.
    static constexpr SCallInfo kNoCall{};
    static const SCallInfo& CallEntry(const CPomelVM& vm, int32_t function) {
        return static_cast<uint32_t>(function) < vm.callCount_ ? vm.callTable_[function] : kNoCall;
    }

    // Whether the loop goes on after an instruction that was not carried out inline.
    static bool KeepRunning(const CPomelVM& vm, bool untilHalted) {
        return vm.executionActive_ && vm.runState_ < (untilHalted ? RUN_STATE_HALTED : RUN_STATE_QUIT);
    }
};

template <bool kSingle, bool kWhole> void DispatchLoop::Execute(CPomelVM& vm, int32_t decoded, bool untilHalted) {
    static_assert(!(kSingle && kWhole), "single steps are always checked");
    const uint8_t* ip = vm.ip_;
    int32_t* sp = vm.top_;
    int32_t* const stackBase = vm.stackBase_;
    int32_t* const stackLimit = vm.stackLimit_;
    const uint8_t* const codeStart = vm.codeStart_;
    const uint8_t* const codeEnd = vm.codeEnd_;
    const uint32_t codeSize = static_cast<uint32_t>(codeEnd - codeStart);
    uint32_t op = 0;
    uint32_t raw = 0; // the opcode as read, also above 241
    int32_t faultIndex = 0;
    const CMemoryFrame* faultFrame = nullptr;
    int32_t* localSlots;
    uint32_t localCount;

#define SAVE_REGISTERS() (vm.ip_ = ip, vm.top_ = sp)
// The current local frame's slots live in registers too: only a call, a return or an
// instruction carried out of line changes the frame.
#define LOAD_FRAME()                                                                                         \
    (localSlots = vm.localFrame_->Slots(), localCount = static_cast<uint32_t>(vm.localFrame_->SlotCount()))
#define LOAD_REGISTERS() (ip = vm.ip_, sp = vm.top_, LOAD_FRAME())
// The general way of an instruction the loop does not finish itself: registers saved, the
// VM object's own operation run, registers read back, and on to the next instruction
// unless the machine stopped.
#define OUT_OF_LINE(opcode, operation)                                                                       \
    do {                                                                                                     \
        SAVE_REGISTERS();                                                                                    \
        vm.opcode_ = static_cast<uint16_t>(opcode);                                                          \
        operation;                                                                                           \
        LOAD_REGISTERS();                                                                                    \
        if constexpr (kSingle) goto done;                                                                    \
        if (KeepRunning(vm, untilHalted)) goto fetch;                                                        \
        goto done;                                                                                           \
    } while (0)
#define OPERAND() (ip += 4, ReadCell(ip - 4))
#define NEED(count)                                                                                          \
    do {                                                                                                     \
        if (sp < stackBase + (count)) goto stack_underflow;                                                  \
    } while (0)
#define ROOM(count)                                                                                          \
    do {                                                                                                     \
        if (stackLimit - sp < (count)) goto stack_overflow;                                                  \
    } while (0)
#define PUSH(value)                                                                                          \
    do {                                                                                                     \
        if (sp == stackLimit) goto stack_overflow;                                                           \
        *sp++ = (value);                                                                                     \
    } while (0)
#define SLOT(pointer, frame, n)                                                                              \
    do {                                                                                                     \
        const CMemoryFrame* slotFrame = (frame);                                                             \
        const int32_t slotIndex = (n);                                                                       \
        if (static_cast<uint32_t>(slotIndex) >= static_cast<uint32_t>(slotFrame->SlotCount())) {             \
            faultFrame = slotFrame;                                                                          \
            faultIndex = slotIndex;                                                                          \
            goto slot_error;                                                                                 \
        }                                                                                                    \
        pointer = const_cast<CMemoryFrame*>(slotFrame)->Slots() + slotIndex;                                 \
    } while (0)
#define LOCAL(pointer, n)                                                                                    \
    do {                                                                                                     \
        const int32_t localIndex = (n);                                                                      \
        if (static_cast<uint32_t>(localIndex) >= localCount) {                                               \
            faultFrame = vm.localFrame_;                                                                     \
            faultIndex = localIndex;                                                                         \
            goto slot_error;                                                                                 \
        }                                                                                                    \
        pointer = localSlots + localIndex;                                                                   \
    } while (0)
#define MEMBER(pointer, n) SLOT(pointer, vm.objectFrame_, n)
#define GLOBAL(pointer, n) SLOT(pointer, vm.globalFrame_, n)
#define JUMP_TO(target)                                                                                      \
    do {                                                                                                     \
        const int32_t jumpTarget = (target);                                                                 \
        if (!kWhole && static_cast<uint32_t>(jumpTarget) >= codeSize) {                                      \
            faultIndex = jumpTarget;                                                                         \
            goto jump_error;                                                                                 \
        }                                                                                                    \
        ip = codeStart + jumpTarget;                                                                         \
    } while (0)
// Binary operations on the two top cells: pop b, a := a op b.
#define BINARY(expression)                                                                                   \
    do {                                                                                                     \
        NEED(2);                                                                                             \
        const int32_t b = *--sp;                                                                             \
        const int32_t a = sp[-1];                                                                            \
        sp[-1] = (expression);                                                                               \
    } while (0)
#define UNARY(expression)                                                                                    \
    do {                                                                                                     \
        NEED(1);                                                                                             \
        const int32_t a = sp[-1];                                                                            \
        sp[-1] = (expression);                                                                               \
    } while (0)
// INC and DEC: the slot named by (page, index) on the stack takes `step` added.
#define STEP(step)                                                                                           \
    do {                                                                                                     \
        NEED(2);                                                                                             \
        sp -= 2;                                                                                             \
        CMemoryFrame* const stepPage = vm.pages_.GetPage(sp[0]);                                             \
        if (!stepPage || static_cast<uint32_t>(sp[1]) >= static_cast<uint32_t>(stepPage->SlotCount())) {    \
            SAVE_REGISTERS();                                                                                \
            SlotModifyError(vm, kOpcodeTable[op].mnemonic, sp[0], sp[1]);                                    \
            goto done;                                                                                       \
        }                                                                                                    \
        int32_t& stepSlot = stepPage->Slots()[sp[1]];                                                        \
        stepSlot = Wrap(static_cast<uint32_t>(stepSlot) + (step));                                           \
    } while (0)
// The conditional shortcuts: fetch the operands, then jump when the condition holds.
#define IF_LOCAL_IMM(comparison)                                                                             \
    do {                                                                                                     \
        const int32_t l = OPERAND();                                                                         \
        const int32_t k = OPERAND();                                                                         \
        const int32_t target = OPERAND();                                                                    \
        int32_t* slot;                                                                                       \
        LOCAL(slot, l);                                                                                      \
        if (*slot comparison k) JUMP_TO(target);                                                             \
    } while (0)
#define IF_MEMBER_IMM(comparison)                                                                            \
    do {                                                                                                     \
        const int32_t m = OPERAND();                                                                         \
        const int32_t k = OPERAND();                                                                         \
        const int32_t target = OPERAND();                                                                    \
        int32_t* slot;                                                                                       \
        MEMBER(slot, m);                                                                                     \
        if (*slot comparison k) JUMP_TO(target);                                                             \
    } while (0)

#ifdef VM_COMPUTED_GOTO
    // Every entry goes to the table but those of the inline instructions.
    static const void* labels[kDispatchTableSize];
    static bool labelsReady = false;
    if (!labelsReady) {
        for (const void*& label : labels)
            label = &&out_of_line;
#define VM_INLINE_LABEL(name) labels[OP_##name] = &&CASE_##name;
        VM_INLINE_OPCODES(VM_INLINE_LABEL)
#undef VM_INLINE_LABEL
        labelsReady = true;
    }
#define CASE(name) CASE_##name:
#define DISPATCH() goto* labels[op]
// A whole code's fetch is two reads and a jump: each instruction ends with its own copy,
// which gives the branch predictor one jump per instruction to learn instead of one for all.
#define NEXT()                                                                                               \
    do {                                                                                                     \
        if constexpr (kSingle) goto done;                                                                    \
        if constexpr (kWhole) {                                                                              \
            raw = op = ReadOpcode(ip);                                                                       \
            ip += 2;                                                                                         \
            DISPATCH();                                                                                      \
        }                                                                                                    \
        goto fetch;                                                                                          \
    } while (0)
#else
#define CASE(name) case OP_##name:
#define DISPATCH() switch (op)
#define NEXT()                                                                                               \
    do {                                                                                                     \
        if constexpr (kSingle) goto done;                                                                    \
        goto fetch;                                                                                          \
    } while (0)
#endif

    LOAD_FRAME();
    if (decoded >= 0) {
        raw = op = static_cast<uint32_t>(decoded);
        if (static_cast<size_t>(codeEnd - ip) + 2 < kInstructionLength.bytes[op]) goto ran_off_end;
        goto dispatch;
    }

fetch:
    // The code is followed by padding, so the opcode read is safe whenever ip <= codeEnd;
    // one compare then covers the end of the code and a truncated last instruction.
    raw = op = ReadOpcode(ip);
    if constexpr (!kWhole) {
        if (op > kOpcodeCount) op = kOpcodeCount;
        if (static_cast<size_t>(codeEnd - ip) < kInstructionLength.bytes[op]) goto ran_off_end;
    }
    ip += 2;

dispatch:
#ifdef VM_COMPUTED_GOTO
    DISPATCH();
#else
    DISPATCH() {
#endif
    CASE(PUSH) {
        const int32_t value = OPERAND();
        PUSH(value);
        NEXT();
    }
    CASE(F_PUSH) {
        const int32_t value = OPERAND();
        PUSH(value);
        NEXT();
    }
    CASE(POP) {
        NEED(1);
        --sp;
        NEXT();
    }
    CASE(PUSHGLOBALPAGE) {
        PUSH(vm.globalPage_);
        NEXT();
    }
    CASE(PUSHLOCALPAGE) {
        PUSH(vm.LocalPage());
        NEXT();
    }
    CASE(PUSHSTRUCTPAGE) {
        PUSH(vm.ObjectPage());
        NEXT();
    }
    CASE(INV) {
        UNARY(Wrap(0u - static_cast<uint32_t>(a)));
        NEXT();
    }
    CASE(NOT) {
        UNARY(a == 0 ? 1 : 0);
        NEXT();
    }
    CASE(COMPL) {
        UNARY(~a);
        NEXT();
    }
    CASE(ITOB) {
        UNARY(a != 0 ? 1 : 0);
        NEXT();
    }
    CASE(ITOLI) {
        UNARY(a > 0 ? a : 0);
        NEXT();
    }
    CASE(FTOI) {
        UNARY(FloatToInt(AsFloat(a)));
        NEXT();
    }
    CASE(ITOF) {
        UNARY(AsBits(static_cast<float>(a)));
        NEXT();
    }
    CASE(F_INV) {
        UNARY(AsBits(-AsFloat(a)));
        NEXT();
    }
    CASE(ADD) {
        BINARY(Wrap(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)));
        NEXT();
    }
    CASE(SUB) {
        BINARY(Wrap(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)));
        NEXT();
    }
    CASE(MUL) {
        BINARY(Wrap(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)));
        NEXT();
    }
    CASE(AND) {
        BINARY(a & b);
        NEXT();
    }
    CASE(OR) {
        BINARY(a | b);
        NEXT();
    }
    CASE(XOR) {
        BINARY(a ^ b);
        NEXT();
    }
    CASE(LSHIFT) {
        BINARY(Wrap(static_cast<uint32_t>(a) << (b & 31)));
        NEXT();
    }
    CASE(RSHIFT) {
        BINARY(a >> (b & 31));
        NEXT();
    }
    CASE(LT) {
        BINARY(a < b ? 1 : 0);
        NEXT();
    }
    CASE(GT) {
        BINARY(a > b ? 1 : 0);
        NEXT();
    }
    CASE(LTE) {
        BINARY(a <= b ? 1 : 0);
        NEXT();
    }
    CASE(GTE) {
        BINARY(a >= b ? 1 : 0);
        NEXT();
    }
    CASE(NOTE) {
        BINARY(a != b ? 1 : 0);
        NEXT();
    }
    CASE(EQUALE) {
        BINARY(a == b ? 1 : 0);
        NEXT();
    }
    CASE(DUP) {
        NEED(1);
        ROOM(1);
        *sp = sp[-1];
        ++sp;
        NEXT();
    }
    CASE(DUP2) {
        NEED(2);
        ROOM(2);
        sp[0] = sp[-2];
        sp[1] = sp[-1];
        sp += 2;
        NEXT();
    }
    CASE(SWAP) {
        NEED(2);
        const int32_t top = sp[-1];
        sp[-1] = sp[-2];
        sp[-2] = top;
        NEXT();
    }
    CASE(JUMP) {
        const int32_t target = OPERAND();
        JUMP_TO(target);
        NEXT();
    }
    CASE(IFZ) {
        const int32_t target = OPERAND();
        NEED(1);
        if (*--sp == 0) JUMP_TO(target);
        NEXT();
    }
    CASE(IFNZ) {
        const int32_t target = OPERAND();
        NEED(1);
        if (*--sp != 0) JUMP_TO(target);
        NEXT();
    }
    // page, index -> the slot goes up or down by 1, wrapping.
    CASE(INC) {
        STEP(1u);
        NEXT();
    }
    CASE(DEC) {
        STEP(~0u);
        NEXT();
    }
    CASE(SH_GLOBALREF) {
        int32_t* slot;
        GLOBAL(slot, OPERAND());
        PUSH(*slot);
        NEXT();
    }
    CASE(SH_LOCALREF) {
        int32_t* slot;
        LOCAL(slot, OPERAND());
        PUSH(*slot);
        NEXT();
    }
    CASE(SH_STRUCTREF) {
        int32_t* slot;
        MEMBER(slot, OPERAND());
        PUSH(*slot);
        NEXT();
    }
    CASE(SH_LOCALINC) {
        int32_t* slot;
        LOCAL(slot, OPERAND());
        *slot = Wrap(static_cast<uint32_t>(*slot) + 1u);
        NEXT();
    }
    CASE(SH_LOCALDEC) {
        int32_t* slot;
        LOCAL(slot, OPERAND());
        *slot = Wrap(static_cast<uint32_t>(*slot) - 1u);
        NEXT();
    }
    CASE(SH_LOCALASSIGN) {
        int32_t* slot;
        LOCAL(slot, OPERAND());
        *slot = OPERAND();
        NEXT();
    }
    CASE(SH_LOCALASSIGN_SUB_IMM) {
        int32_t* slot;
        LOCAL(slot, OPERAND());
        *slot = Wrap(static_cast<uint32_t>(*slot) - static_cast<uint32_t>(OPERAND()));
        NEXT();
    }
    CASE(SH_MEM_ASSIGN_LOCAL) {
        int32_t* member;
        int32_t* local;
        MEMBER(member, OPERAND());
        LOCAL(local, OPERAND());
        *member = *local;
        NEXT();
    }
    CASE(SH_MEM_ASSIGN_IMM) {
        int32_t* member;
        MEMBER(member, OPERAND());
        *member = OPERAND();
        NEXT();
    }
    CASE(SH_GLOBAL_ASSIGN_LOCAL) {
        int32_t* global;
        int32_t* local;
        GLOBAL(global, OPERAND());
        LOCAL(local, OPERAND());
        *global = *local;
        NEXT();
    }
    CASE(SH_GLOBAL_ASSIGN_IMM) {
        int32_t* global;
        GLOBAL(global, OPERAND());
        *global = OPERAND();
        NEXT();
    }
    CASE(SH_STRUCT_ASSIGN_LOCALREF_ITOB) {
        int32_t* member;
        int32_t* local;
        MEMBER(member, OPERAND());
        LOCAL(local, OPERAND());
        *member = *local != 0 ? 1 : 0;
        NEXT();
    }
    CASE(SH_LOCAL_ASSIGN_STRUCTREF) {
        int32_t* local;
        int32_t* member;
        LOCAL(local, OPERAND());
        MEMBER(member, OPERAND());
        *local = *member;
        NEXT();
    }
    CASE(SH_IF_LOC_LT_IMM) {
        IF_LOCAL_IMM(<);
        NEXT();
    }
    CASE(SH_IF_LOC_GE_IMM) {
        IF_LOCAL_IMM(>=);
        NEXT();
    }
    CASE(SH_IF_LOC_GT_IMM) {
        IF_LOCAL_IMM(>);
        NEXT();
    }
    CASE(SH_IF_LOC_NE_IMM) {
        IF_LOCAL_IMM(!=);
        NEXT();
    }
    CASE(SH_IF_STRUCTREF_GT_IMM) {
        IF_MEMBER_IMM(>);
        NEXT();
    }
    CASE(SH_IF_STRUCTREF_NE_IMM) {
        IF_MEMBER_IMM(!=);
        NEXT();
    }
    CASE(SH_IF_STRUCTREF_EQ_IMM) {
        IF_MEMBER_IMM(==);
        NEXT();
    }
    CASE(SH_IF_STRUCTREF_NE_LOCALREF) {
        const int32_t m = OPERAND();
        const int32_t l = OPERAND();
        const int32_t target = OPERAND();
        int32_t* member;
        int32_t* local;
        MEMBER(member, m);
        LOCAL(local, l);
        if (*member != *local) JUMP_TO(target);
        NEXT();
    }
    CASE(SH_IF_STRUCTREF_Z) {
        const int32_t m = OPERAND();
        const int32_t target = OPERAND();
        int32_t* member;
        MEMBER(member, m);
        if (*member == 0) JUMP_TO(target);
        NEXT();
    }
    CASE(CHECKUDO) {
        NEED(1);
        if (*--sp != -1) {
            SAVE_REGISTERS();
            vm.opcode_ = static_cast<uint16_t>(op);
            vm.FatalError("未解放オブジェクトが発見されました");
            goto done;
        }
        NEXT();
    }
    // Calls of direct functions enter their frame here, with the registers in locals; the
    // other calls, those that would fail and every call while the profiler runs take the
    // general way, which raises the errors and counts the calls. Entering a frame frees no
    // page, so the cached frames need no refresh.
    CASE(CALLFUNC) {
        const int32_t function = OPERAND();
        const SCallInfo& call = CallEntry(vm, function);
        if (call.direct && sp - stackBase >= call.argumentCount && !vm.frames_.IsFull() && !vm.profiling_) {
            sp -= call.argumentCount;
            if (!vm.EnterValueFrame(call, CALL_KIND_CALL, static_cast<int32_t>(ip - codeStart), vm.ObjectPage(), sp,
                                    call.argumentCount))
                goto call_page_error;
            LOAD_FRAME();
            ip = codeStart + call.address;
            NEXT();
        }
        OUT_OF_LINE(op, vm.CallFunction(function));
    }
    CASE(CALLMETHOD) {
        // The object lies below the arguments.
        const int32_t function = OPERAND();
        const SCallInfo& call = CallEntry(vm, function);
        const int32_t count = call.argumentCount;
        if (call.direct && sp - stackBase > count && sp[-count - 1] != -1 && !vm.frames_.IsFull() &&
            !vm.profiling_) {
            const int32_t object = sp[-count - 1];
            sp -= count + 1;
            if (!vm.EnterValueFrame(call, CALL_KIND_METHOD, static_cast<int32_t>(ip - codeStart), object, sp + 1,
                                    count))
                goto call_page_error;
            vm.SelectStructFrame();
            LOAD_FRAME();
            ip = codeStart + call.address;
            NEXT();
        }
        OUT_OF_LINE(op, vm.CallMethod(function));
    }
    CASE(THISCALLMETHOD_NOPARAM) {
        // The same object again, and no argument whatever the method declares.
        const int32_t function = OPERAND();
        const int32_t object = vm.ObjectPage();
        const SCallInfo& call = CallEntry(vm, function);
        if (call.direct && object != -1 && !vm.frames_.IsFull() && !vm.profiling_) {
            if (!vm.EnterValueFrame(call, CALL_KIND_METHOD, static_cast<int32_t>(ip - codeStart), object, sp, 0))
                goto call_page_error;
            LOAD_FRAME();
            ip = codeStart + call.address;
            NEXT();
        }
        OUT_OF_LINE(op, vm.CallMethodOn(object, function));
    }
    CASE(RETURN) {
        // A call or method call whose page holds values only and nothing else: its number
        // is freed and its cells go back here. The rest (pages holding pages, a page still
        // held, entry and nested frames, errors, and every return while the profiler runs)
        // takes the general way.
        const SFrameRecord& leaving = vm.frames_.Top();
        if ((leaving.kind == CALL_KIND_CALL || leaving.kind == CALL_KIND_METHOD) && !vm.profiling_) {
            CMemoryFrame* const frame = leaving.frame;
            CMemoryFrame* const callerFrame = vm.frames_.Caller().frame;
            const uint32_t offset = static_cast<uint32_t>(leaving.returnOffset);
            // A caller without a local page (a call from the bottom) goes the general way too.
            if (CMemoryFrameManager::IsValuePage(*frame) && callerFrame && callerFrame->InUse() && offset < codeSize) {
                const bool method = leaving.kind == CALL_KIND_METHOD;
                vm.pages_.FreeValuePage(leaving.localPage, *frame);
                vm.arena_.CutBack(leaving.arenaMark);
                vm.frames_.Pop();
                vm.localFrame_ = callerFrame;
                LOAD_FRAME();
                if (method) vm.SelectStructFrame();
                ip = codeStart + offset;
                NEXT();
            }
        }
        // Return leaves the cached frames valid: no refresh here.
        OUT_OF_LINE(op, vm.Return(false));
    }
    CASE(CMP) {
        SAVE_REGISTERS();
        vm.opcode_ = static_cast<uint16_t>(op);
        vm.FatalError("謎命令が実行されました：命令コード【 CMP 】");
        goto done;
    }

#ifndef VM_COMPUTED_GOTO
default:
    goto out_of_line;
}
#endif

out_of_line : assert(!kInlineOpcode.flags[op]); // an inline opcode without its case would come back here
if constexpr (kWhole) {
    // A whole code ends with a whole instruction: past it the padding reads as an undefined opcode.
    if (ip > codeEnd) {
        ip -= 2;
        goto ran_off_end;
    }
}
OUT_OF_LINE(raw, (kDispatchTable[op](vm), vm.RefreshFrames()));

// The one way out on an error: registers saved, the error raised (which stops
// execution), the loop left.
stack_underflow : SAVE_REGISTERS();
vm.opcode_ = static_cast<uint16_t>(op);
vm.StackUnderflow();
goto done;
stack_overflow : SAVE_REGISTERS();
vm.opcode_ = static_cast<uint16_t>(op);
vm.StackOverflow();
goto done;
slot_error : SAVE_REGISTERS();
vm.opcode_ = static_cast<uint16_t>(op);
vm.SlotError(faultFrame, faultIndex);
goto done;
jump_error : SAVE_REGISTERS();
vm.opcode_ = static_cast<uint16_t>(op);
vm.InstructionError(vm.CurrentMnemonic(), "コード範囲外へのジャンプ (Offset = %d)", faultIndex);
goto done;
call_page_error : SAVE_REGISTERS();
vm.opcode_ = static_cast<uint16_t>(op);
vm.LocalPageError();
goto done;
ran_off_end : SAVE_REGISTERS();
vm.FatalError("コードの範囲外を実行しようとしました (IP = %d)", static_cast<int32_t>(ip - codeStart));
goto done;

done : SAVE_REGISTERS();

#undef SAVE_REGISTERS
#undef LOAD_REGISTERS
#undef OUT_OF_LINE
#undef LOAD_FRAME
#undef OPERAND
#undef NEED
#undef ROOM
#undef PUSH
#undef SLOT
#undef LOCAL
#undef MEMBER
#undef GLOBAL
#undef JUMP_TO
#undef BINARY
#undef UNARY
#undef STEP
#undef IF_LOCAL_IMM
#undef IF_MEMBER_IMM
#undef CASE
#undef DISPATCH
#undef NEXT
}

// The table entries of the inline instructions: their case, once.
#define VM_INLINE_HANDLER(name)                                                                              \
    bool Op_##name(CPomelVM& vm) {                                                                           \
        DispatchLoop::Execute<true, false>(vm, OP_##name, false);                                            \
        return vm.ExecutionActive();                                                                         \
    }
VM_INLINE_OPCODES(VM_INLINE_HANDLER)
#undef VM_INLINE_HANDLER

namespace {

// A handler of the narrow view becomes a table entry through this forward (one jump).
template <auto kHandler> bool ThroughContext(CPomelVM& vm) {
    return kHandler(CInstructionContext(vm));
}
template <auto kHandler> constexpr InstructionHandler TableEntry() {
    if constexpr (std::is_same_v<decltype(kHandler), InstructionHandler>)
        return kHandler;
    else
        return &ThroughContext<kHandler>;
}

} // namespace

const InstructionHandler kDispatchTable[kDispatchTableSize] = {
#define VM_OPCODE(number, name, kinds, meaning) TableEntry<&Op_##name>(),
#define VM_UNDEFINED_OPCODE(number, name) TableEntry<&Op_Undefined>(),
#include "Opcodes.def"
#undef VM_OPCODE
#undef VM_UNDEFINED_OPCODE
    TableEntry<&Op_Undefined>(),
};

void CPomelVM::ExecuteInstruction() {
    DispatchLoop::Execute<true, false>(*this, -1, false);
}

void CPomelVM::RunInstructions(bool untilHalted) {
    if (!DispatchLoop::KeepRunning(*this, untilHalted)) return;
    if (codeCheck_.Whole())
        DispatchLoop::Execute<false, true>(*this, -1, untilHalted);
    else
        DispatchLoop::Execute<false, false>(*this, -1, untilHalted);
}
