// Instruction handlers: one per defined opcode, the entries of the dispatch table.
#pragma once

#include <cstdint>
#include <type_traits>

#include "InstructionContext.h"
#include "OpcodeTable.h"

// Every entry of the dispatch table has this form. It is called with the instruction
// pointer just after the opcode and all of the instruction's operand words present
// (ReadOperand reads them in order). It returns false after it has raised its error; the
// dispatcher ignores the result and looks at the machine's state instead. See CPomelVM for
// the rest of the contract.
using InstructionHandler = bool (*)(CPomelVM& vm);

// The instructions the dispatch loop carries out itself: the simple stack, arithmetic, slot
// and branch instructions, the function and method calls and the return. Each has a case
// in the loop; its table entry runs that case once.
// clang-format off
#define VM_INLINE_OPCODES(X) \
    X(PUSH) X(POP) X(PUSHGLOBALPAGE) X(PUSHLOCALPAGE) X(PUSHSTRUCTPAGE) X(INV) X(NOT) X(COMPL) X(ADD) X(SUB) \
    X(MUL) X(AND) X(OR) X(XOR) X(LSHIFT) X(RSHIFT) X(LT) X(GT) X(LTE) X(GTE) X(NOTE) X(EQUALE) X(DUP) X(DUP2) \
    X(SWAP) X(CMP) X(CHECKUDO) X(JUMP) X(IFZ) X(IFNZ) X(FTOI) X(ITOF) X(F_INV) X(F_PUSH) X(ITOB) X(ITOLI) \
    X(SH_GLOBALREF) X(SH_LOCALREF) X(SH_STRUCTREF) X(SH_LOCALINC) X(SH_LOCALDEC) X(SH_LOCALASSIGN) \
    X(SH_LOCALASSIGN_SUB_IMM) X(SH_MEM_ASSIGN_LOCAL) X(SH_MEM_ASSIGN_IMM) X(SH_GLOBAL_ASSIGN_LOCAL) \
    X(SH_GLOBAL_ASSIGN_IMM) X(SH_STRUCT_ASSIGN_LOCALREF_ITOB) X(SH_LOCAL_ASSIGN_STRUCTREF) X(SH_IF_LOC_LT_IMM) \
    X(SH_IF_LOC_GE_IMM) X(SH_IF_LOC_GT_IMM) X(SH_IF_LOC_NE_IMM) X(SH_IF_STRUCTREF_NE_LOCALREF) \
    X(SH_IF_STRUCTREF_GT_IMM) X(SH_IF_STRUCTREF_NE_IMM) X(SH_IF_STRUCTREF_EQ_IMM) X(SH_IF_STRUCTREF_Z) X(INC) X(DEC) \
    X(CALLFUNC) X(CALLMETHOD) X(THISCALLMETHOD_NOPARAM) X(RETURN)
// clang-format on

// The other instructions that need the whole machine: they enter or leave calls, run
// functions to their end, stop the machine or reach the host. Every other handler works
// through the narrow CInstructionContext.
// clang-format off
#define VM_MACHINE_OPCODES(X) \
    X(CALLFUNC2) X(SH_STRUCTREF_CALLMETHOD_NO_PARAM) X(SH_STRUCTREF2_CALLMETHOD_NO_PARAM) X(FT_ASSIGNS) \
    X(MSG) X(SJUMP) X(CALLONJUMP) \
    X(A_FIND) X(A_SORT) X(A_SORT_MEM) \
    X(CALLSYS) X(SH_S_ASSIGN_CALLSYS19) X(CALLHLL) X(ASSERT)
// clang-format on

template <Opcode kOpcode> inline constexpr bool kTakesMachine = false;
#define VM_TAKES_MACHINE(name) template <> inline constexpr bool kTakesMachine<OP_##name> = true;
VM_INLINE_OPCODES(VM_TAKES_MACHINE)
VM_MACHINE_OPCODES(VM_TAKES_MACHINE)
#undef VM_TAKES_MACHINE

// What the handler of an opcode is given: the machine, or the context (one pointer, by value).
template <Opcode kOpcode>
using HandlerArgument = std::conditional_t<kTakesMachine<kOpcode>, CPomelVM&, CInstructionContext>;

// bool Op_PUSH(CPomelVM& vm); ... bool Op_DIV(CInstructionContext vm); ... for every defined
// opcode. Where each is defined:
//  - Dispatch.cpp: the simple stack, arithmetic, slot and branch instructions, carried out
//    inline by the dispatch loop (PUSH ... SH_GLOBAL_ASSIGN_IMM, IFZ, IFNZ, the
//    SH_IF_LOC_* and SH_IF_STRUCTREF_* shortcuts, ITOLI, INC, DEC), and CALLFUNC, CALLMETHOD,
//    THISCALLMETHOD_NOPARAM and RETURN, whose general forms are CPomelVM's; the same
//    bodies also make their table entries;
//  - CallInstructions.cpp: the general calls and returns, the other calls and FT_ASSIGNS;
//  - SystemCalls.cpp: CALLSYS;
//  - LibraryInstructions.cpp: CALLHLL;
//  - IntegerInstructions.cpp, VariableInstructions.cpp, FloatInstructions.cpp,
//    StructInstructions.cpp, SaturatingInstructions.cpp (with ASSERT, SP_INC, SP_DEC),
//    StringInstructions.cpp (with S_MOD and the character instructions),
//    ArrayInstructions.cpp, ArraySortInstructions.cpp (A_FIND, A_SORT, A_SORT_MEM and
//    SH_A_FIND_SREF), SwitchInstructions.cpp (with MSG, SJUMP, CALLONJUMP and the FUNC,
//    ENDFUNC and EOF guards): their families;
//  - PendingInstructions.cpp: the undefined-opcode error.
#define VM_OPCODE(number, name, kinds, meaning) bool Op_##name(HandlerArgument<OP_##name> vm);
#define VM_UNDEFINED_OPCODE(number, name)
#include "Opcodes.def"
#undef VM_OPCODE
#undef VM_UNDEFINED_OPCODE

// The undefined-opcode error for the opcode just read (the five undefined ones and those
// above 241).
bool Op_Undefined(CInstructionContext vm);

// The table: one entry per opcode 0 to 241, and a last one for every opcode above.
inline constexpr size_t kDispatchTableSize = kOpcodeCount + 1;
extern const InstructionHandler kDispatchTable[kDispatchTableSize];
