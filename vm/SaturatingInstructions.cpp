// Type-55 saturating integer instructions, ASSERT, and the reference-count instructions.
#include "Instructions.h"
#include "VariableAccess.h"

#include "Encoding.h"
#include "MessageBox.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

namespace {

// A type-55 value: below 0 becomes 0, above 2147483647 becomes 2147483647.
int32_t Saturate(int64_t exact) { return static_cast<int32_t>(std::clamp<int64_t>(exact, 0, INT_MAX)); }

// An operation computed exactly in 64 bits from the signed 32-bit operands, then saturated.
template <class Exact>
struct Saturating {
    // The operands widen to 64 bits before the operation, so the clamp sees the true result:
    // 2147483647 + 1 is 2147483648 and becomes 2147483647, while 3 - 5 is -2 and becomes 0.
    static int32_t Apply(int32_t a, int32_t b) { return Saturate(Exact::Apply(a, b)); }
};

struct Add {
    static int64_t Apply(int64_t a, int64_t b) { return a + b; }
};
struct Subtract {
    static int64_t Apply(int64_t a, int64_t b) { return a - b; }
};
struct Multiply {
    // The largest possible product, -2147483648 squared, is 2 to the power 62 and still fits in 64
    // bits.
    static int64_t Apply(int64_t a, int64_t b) { return a * b; }
};
// Truncated toward zero; 0 for b = 0.
struct Divide {
    // -2147483648 / -1 would overflow in 32 bits; here it is 2147483648, which then saturates to
    // 2147483647.
    static int64_t Apply(int64_t a, int64_t b) { return b == 0 ? 0 : a / b; }
};
// The remainder with the sign of a; 0 for b = 0.
struct Remainder {
    // -7 % 3 is -1, which saturation turns into 0, so a negative remainder never reaches the
    // program.
    static int64_t Apply(int64_t a, int64_t b) { return b == 0 ? 0 : a % b; }
};
struct BitAnd {
    // Operands are sign-extended, so the result is negative, and thus stored as 0, only when both
    // are negative; -1 & 5 stays 5.
    static int64_t Apply(int64_t a, int64_t b) { return a & b; }
};
struct BitOr {
    // One negative operand makes the result negative, so it saturates to 0.
    static int64_t Apply(int64_t a, int64_t b) { return a | b; }
};
struct BitXor {
    // Operands of opposite sign give a negative result and so 0; two negative ones can give a
    // positive value, as -1 ^ -2 is 1.
    static int64_t Apply(int64_t a, int64_t b) { return a ^ b; }
};
// Shifted by the low 8 bits of b (0 to 255); 64 and more shift everything out.
struct ShiftLeft {
    static int64_t Apply(int64_t a, int64_t b) {
        // A negative b is no left shift in reverse: -1 becomes 255 and shifts everything out,
        // while 256 becomes 0 and shifts nothing.
        int64_t count = b & 0xFF;
        // Counts of 64 and more are undefined in C++, so they are answered without shifting. The
        // saturation that follows looks at the 64-bit sign: 1 << 31 becomes 2147483647, but 1 <<
        // 63 is negative and becomes 0.
        return count >= 64 ? 0 : static_cast<int64_t>(static_cast<uint64_t>(a) << count);
    }
};
// Arithmetic; 64 and more leave only sign bits.
struct ShiftRight {
    static int64_t Apply(int64_t a, int64_t b) {
        int64_t count = b & 0xFF;
        // Capping at 63 keeps the shift defined and gives the same answer as any larger count: 0,
        // or -1 for a negative a, which saturates to 0 as well.
        return a >> std::min<int64_t>(count, 63);
    }
};

} // namespace

bool Op_LI_ADD(CInstructionContext vm) {
    return BinaryWith<Saturating<Add>>(vm);
}
bool Op_LI_SUB(CInstructionContext vm) {
    return BinaryWith<Saturating<Subtract>>(vm);
}
bool Op_LI_MUL(CInstructionContext vm) {
    return BinaryWith<Saturating<Multiply>>(vm);
}
bool Op_LI_DIV(CInstructionContext vm) {
    return BinaryWith<Saturating<Divide>>(vm);
}
bool Op_LI_MOD(CInstructionContext vm) {
    return BinaryWith<Saturating<Remainder>>(vm);
}

bool Op_LI_PLUSA(CInstructionContext vm) {
    return AssignWith<OP_LI_PLUSA, Saturating<Add>>(vm);
}
bool Op_LI_MINUSA(CInstructionContext vm) {
    return AssignWith<OP_LI_MINUSA, Saturating<Subtract>>(vm);
}
bool Op_LI_MULA(CInstructionContext vm) {
    return AssignWith<OP_LI_MULA, Saturating<Multiply>>(vm);
}
bool Op_LI_DIVA(CInstructionContext vm) {
    return AssignWith<OP_LI_DIVA, Saturating<Divide>>(vm);
}
bool Op_LI_MODA(CInstructionContext vm) {
    return AssignWith<OP_LI_MODA, Saturating<Remainder>>(vm);
}
bool Op_LI_ANDA(CInstructionContext vm) {
    return AssignWith<OP_LI_ANDA, Saturating<BitAnd>>(vm);
}
bool Op_LI_ORA(CInstructionContext vm) {
    return AssignWith<OP_LI_ORA, Saturating<BitOr>>(vm);
}
bool Op_LI_XORA(CInstructionContext vm) {
    return AssignWith<OP_LI_XORA, Saturating<BitXor>>(vm);
}
bool Op_LI_LSHIFTA(CInstructionContext vm) {
    return AssignWith<OP_LI_LSHIFTA, Saturating<ShiftLeft>>(vm);
}
bool Op_LI_RSHIFTA(CInstructionContext vm) {
    return AssignWith<OP_LI_RSHIFTA, Saturating<ShiftRight>>(vm);
}

// A value of 2147483647 stays there instead of wrapping to a negative number.
bool Op_LI_INC(CInstructionContext vm) {
    return StepWith<OP_LI_INC, Saturating<Add>, 1>(vm);
}
// A value of 0 stays at 0, because 0 - 1 saturates.
bool Op_LI_DEC(CInstructionContext vm) {
    return StepWith<OP_LI_DEC, Saturating<Subtract>, 1>(vm);
}

bool Op_LI_ASSIGN(CInstructionContext vm) {
    int32_t value, index, page;
    if (!vm.Pop(value, index, page)) return false;
    if (page == -1) return FatalError(vm, "命令コード【 LI_ASSIGN 】\n無効な実体に代入しようとしました");
    if (!vm.Pages().GetPage(page))
        return FatalError(vm, "ページが存在しない%d：命令コード【 LI_ASSIGN 】", page);
    // Only the lower bound needs a test, since a 32-bit value cannot exceed 2147483647.
    int32_t stored = value >= 1 ? value : 0;
    int32_t* slot = WritableSlot(vm, "LI_ASSIGN", page, index, stored);
    if (!slot) return false;
    *slot = stored;
    // The clamped value goes back on the stack, not the popped one: assigning -5 stores 0 and
    // leaves 0 for the surrounding expression.
    return vm.Push(stored);
}

// condition, expression text, file name, line. Both texts are temporaries and are released;
// a false condition asks whether to go on, and No halts the machine.
bool Op_ASSERT(CPomelVM& vm) {
    int32_t line, filePage, expressionPage, condition;
    // Values come off in reverse of the order they were pushed, so the line is first and the
    // condition last.
    if (!vm.Pop(line, filePage, expressionPage, condition)) return false;
    CMemoryFrameManager& pages = vm.Pages();
    const CMemoryFrame* file = pages.GetPage(filePage);
    const CMemoryFrame* expression = pages.GetPage(expressionPage);
    if (!file || !expression)
        return vm.FatalError("ページフレームの取得に失敗１:%d：命令コード【 ASSERT 】", expressionPage);
    std::string text;
    // The message must be built before the pages are released below, because `file` and
    // `expression` point into them. A true condition skips this work.
    if (condition == 0) {
        char lineText[16];
        // The longest text, "(-2147483648)", takes 14 bytes with its terminator and fits.
        std::snprintf(lineText, sizeof lineText, "(%d)", line);
        text = platform::SystemText("【 ") + file->GetText() + lineText + platform::SystemText(" 】\n\n");
        if (vm.IsDebugMode()) text += expression->GetText() + "\n\n";
        text += platform::SystemText("ＶＭを続行しますか？");
    }
    // The release happens for either outcome and before the dialog, so halting does not leave the
    // two texts held.
    if (!pages.ReleasePage(filePage) || !pages.ReleasePage(expressionPage))
        return vm.FatalError("存在しない文字列フレームを削除しようとしている：命令コード【 ASSERT 】");
    if (condition != 0) return true;
    platform::MessageBoxRequest request;
    request.owner = vm.OwnerWindow();
    request.caption = platform::SystemText("アサート - Quellor");
    request.text = text;
    request.buttons = platform::MessageBoxButtons::YesNo;
    if (platform::ShowMessageBox(request) == platform::MessageBoxAnswer::Yes) return true;
    vm.Halt();
    return false;
}

bool Op_SP_INC(CInstructionContext vm) {
    int32_t page;
    if (!vm.Pop(page)) return false;
    // -1 counts as no page here and succeeds without touching a count.
    if (page == -1 || vm.Pages().AddRefPage(page)) return true;
    return FatalError(vm, "命令コード【 SP_INC 】\nページ%dをインクリメントできません", page);
}

// The last count releases the page (a structure's destructor runs).
bool Op_SP_DEC(CInstructionContext vm) {
    int32_t page;
    if (!vm.Pop(page)) return false;
    // Unlike SP_INC, -1 is an error here, as is any other negative number; none of them reaches
    // DecRefPage.
    if (page >= 0 && vm.Pages().DecRefPage(page)) return true;
    return InstructionError(vm, "SP_DEC", "ページ%dをデクリメントできません", page);
}
