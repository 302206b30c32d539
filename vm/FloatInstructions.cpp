// Float arithmetic, comparisons and compound assignments, and the number-string conversions.
#include "Instructions.h"
#include "VariableAccess.h"

#include "Encoding.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

namespace {

// A float operation on cells: each result is the exact one rounded once to a float.
template <class Operation>
struct OnFloats {
    static int32_t Apply(int32_t a, int32_t b) { return Operation::Apply(CellToFloat(a), CellToFloat(b)); }
};

struct Add {
    static int32_t Apply(float a, float b) { return FloatToCell(a + b); }
};
struct Subtract {
    static int32_t Apply(float a, float b) { return FloatToCell(a - b); }
};
struct Multiply {
    static int32_t Apply(float a, float b) { return FloatToCell(a * b); }
};
// a / b; 0.0 when b is zero of either sign.
struct Divide {
    static int32_t Apply(float a, float b) { return FloatToCell(b == 0.0f ? 0.0f : a / b); }
};
// Comparisons give 1 or 0; with a NaN only != holds.
struct Less {
    static int32_t Apply(float a, float b) { return a < b ? 1 : 0; }
};
struct Greater {
    static int32_t Apply(float a, float b) { return a > b ? 1 : 0; }
};
struct LessOrEqual {
    static int32_t Apply(float a, float b) { return a <= b ? 1 : 0; }
};
struct GreaterOrEqual {
    static int32_t Apply(float a, float b) { return a >= b ? 1 : 0; }
};
struct NotEqual {
    static int32_t Apply(float a, float b) { return a != b ? 1 : 0; }
};
struct Equal {
    static int32_t Apply(float a, float b) { return a == b ? 1 : 0; }
};
// The operand's bits, unchanged.
struct TakeOperand {
    static int32_t Apply(int32_t, int32_t v) { return v; }
};

// Full-width digits (0x82 0x4F to 0x82 0x58) become ASCII digits; every other character,
// one or two bytes, stays as it is.
std::string WithAsciiDigits(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        if (!platform::IsLeadByte(lead) || i + 1 == text.size()) {
            result += text[i];
            continue;
        }
        unsigned char second = static_cast<unsigned char>(text[i + 1]);
        if (lead == 0x82 && second >= 0x4F && second <= 0x58)
            result += static_cast<char>('0' + (second - 0x4F));
        else
            result.append(text, i, 2);
        ++i;
    }
    return result;
}

// Reads like "%d": white space, an optional sign, digits up to the first non-digit; 0
// without digits. Values beyond the 32-bit range are clamped to it.
int32_t ReadDecimal(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        magnitude = std::min<int64_t>(magnitude * 10 + (text[i] - '0'), int64_t{INT_MAX} + 1);
    int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

} // namespace

bool Op_F_ADD(CInstructionContext vm) {
    return BinaryWith<OnFloats<Add>>(vm);
}
bool Op_F_SUB(CInstructionContext vm) {
    return BinaryWith<OnFloats<Subtract>>(vm);
}
bool Op_F_MUL(CInstructionContext vm) {
    return BinaryWith<OnFloats<Multiply>>(vm);
}
bool Op_F_DIV(CInstructionContext vm) {
    return BinaryWith<OnFloats<Divide>>(vm);
}
bool Op_F_LT(CInstructionContext vm) {
    return BinaryWith<OnFloats<Less>>(vm);
}
bool Op_F_GT(CInstructionContext vm) {
    return BinaryWith<OnFloats<Greater>>(vm);
}
bool Op_F_LTE(CInstructionContext vm) {
    return BinaryWith<OnFloats<LessOrEqual>>(vm);
}
bool Op_F_GTE(CInstructionContext vm) {
    return BinaryWith<OnFloats<GreaterOrEqual>>(vm);
}
bool Op_F_NOTE(CInstructionContext vm) {
    return BinaryWith<OnFloats<NotEqual>>(vm);
}
bool Op_F_EQUALE(CInstructionContext vm) {
    return BinaryWith<OnFloats<Equal>>(vm);
}

bool Op_F_ASSIGN(CInstructionContext vm) {
    return AssignWith<OP_F_ASSIGN, TakeOperand>(vm);
}
bool Op_F_PLUSA(CInstructionContext vm) {
    return AssignWith<OP_F_PLUSA, OnFloats<Add>>(vm);
}
bool Op_F_MINUSA(CInstructionContext vm) {
    return AssignWith<OP_F_MINUSA, OnFloats<Subtract>>(vm);
}
bool Op_F_MULA(CInstructionContext vm) {
    return AssignWith<OP_F_MULA, OnFloats<Multiply>>(vm);
}
bool Op_F_DIVA(CInstructionContext vm) {
    return AssignWith<OP_F_DIVA, OnFloats<Divide>>(vm);
}

bool Op_I_STRING(CInstructionContext vm) {
    int32_t value;
    if (!vm.Pop(value)) return false;
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    int32_t page;
    if (!vm.Pages().CreateStringPage(text, page))
        return FatalError(vm, "文字列フレームの作成に失敗：命令コード【 I_STRING 】");
    return vm.Push(page);
}

// Precision -1 is "%f"; below -1 it is taken as -1. The text is cut to 255 characters; a
// float has no more than 149 decimals, so a precision above 255 prints the same digits.
bool Op_FTOS(CInstructionContext vm) {
    int32_t precision, bits;
    if (!vm.Pop(precision, bits)) return false;
    char text[256];
    int digits = precision < 0 ? 6 : std::min(precision, 255);
    std::snprintf(text, sizeof text, "%.*f", digits, static_cast<double>(CellToFloat(bits)));
    int32_t page;
    if (!vm.Pages().CreateStringPage(text, page))
        return InstructionError(vm, "FTOS", "文字列フレームの作成に失敗");
    return vm.Push(page);
}

bool Op_STOI(CInstructionContext vm) {
    std::string text;
    if (!vm.PopStringArgument("STOI", text)) return false;
    return vm.Push(ReadDecimal(WithAsciiDigits(text)));
}
