// 32-bit integer instructions: division and remainder and the compound assignments (INC and
// DEC are carried out by the dispatch loop).
#include "Instructions.h"
#include "VariableAccess.h"

namespace {

// Wrap-around arithmetic without signed overflow.
constexpr int32_t Wrap(uint32_t value) { return static_cast<int32_t>(value); }

// a + b, wrapping.
struct Plus {
    static int32_t Apply(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
};
// a - b, wrapping.
struct Minus {
    static int32_t Apply(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
};
// a * b, low 32 bits.
struct Times {
    static int32_t Apply(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
};
// a / b truncated toward zero; 0 for b = 0; INT_MIN / -1 wraps to INT_MIN instead of trapping.
struct Divide {
    static int32_t Apply(int32_t a, int32_t b) {
        if (b == 0) return 0;
        if (b == -1) return Wrap(0u - static_cast<uint32_t>(a));
        return a / b;
    }
};
// The remainder of that division, with the sign of a; 0 for b = 0 and for b = -1.
struct Remainder {
    static int32_t Apply(int32_t a, int32_t b) { return b == 0 || b == -1 ? 0 : a % b; }
};
struct BitAnd {
    static int32_t Apply(int32_t a, int32_t b) { return a & b; }
};
struct BitOr {
    static int32_t Apply(int32_t a, int32_t b) { return a | b; }
};
struct BitXor {
    static int32_t Apply(int32_t a, int32_t b) { return a ^ b; }
};
// a << (b AND 31).
struct ShiftLeft {
    static int32_t Apply(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) << (b & 31)); }
};
// a >> (b AND 31), copying the sign bit.
struct ShiftRight {
    static int32_t Apply(int32_t a, int32_t b) { return a >> (b & 31); }
};

} // namespace

bool Op_DIV(CInstructionContext vm) {
    return BinaryWith<Divide>(vm);
}
bool Op_MOD(CInstructionContext vm) {
    return BinaryWith<Remainder>(vm);
}

bool Op_PLUSA(CInstructionContext vm) {
    return AssignWith<OP_PLUSA, Plus>(vm);
}
bool Op_MINUSA(CInstructionContext vm) {
    return AssignWith<OP_MINUSA, Minus>(vm);
}
bool Op_MULA(CInstructionContext vm) {
    return AssignWith<OP_MULA, Times>(vm);
}
bool Op_DIVA(CInstructionContext vm) {
    return AssignWith<OP_DIVA, Divide>(vm);
}
bool Op_MODA(CInstructionContext vm) {
    return AssignWith<OP_MODA, Remainder>(vm);
}
bool Op_ANDA(CInstructionContext vm) {
    return AssignWith<OP_ANDA, BitAnd>(vm);
}
bool Op_ORA(CInstructionContext vm) {
    return AssignWith<OP_ORA, BitOr>(vm);
}
bool Op_XORA(CInstructionContext vm) {
    return AssignWith<OP_XORA, BitXor>(vm);
}
bool Op_LSHIFTA(CInstructionContext vm) {
    return AssignWith<OP_LSHIFTA, ShiftLeft>(vm);
}
bool Op_RSHIFTA(CInstructionContext vm) {
    return AssignWith<OP_RSHIFTA, ShiftRight>(vm);
}
