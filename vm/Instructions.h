// Instruction handlers: one per defined opcode, the entries of the dispatch table.
#pragma once

#include <cstdint>

#include "OpcodeTable.h"

class CPomelVM;

// Every handler has this form. It is called with the instruction pointer just after the
// opcode and all of the instruction's operand words present (CPomelVM::ReadOperand reads
// them in order). It returns false after it has raised its error; the dispatcher ignores
// the result and looks at the machine's state instead. See CPomelVM for the rest of the
// contract.
using InstructionHandler = bool (*)(CPomelVM& vm);

// bool Op_PUSH(CPomelVM& vm); ... for every defined opcode. Where each is defined:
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
#define VM_OPCODE(number, name, kinds, meaning) bool Op_##name(CPomelVM& vm);
#define VM_UNDEFINED_OPCODE(number, name)
#include "Opcodes.def"
#undef VM_OPCODE
#undef VM_UNDEFINED_OPCODE

// The undefined-opcode error for the opcode just read (the five undefined ones and those
// above 241).
bool Op_Undefined(CPomelVM& vm);

// The table: one entry per opcode 0 to 241, and a last one for every opcode above.
inline constexpr size_t kDispatchTableSize = kOpcodeCount + 1;
extern const InstructionHandler kDispatchTable[kDispatchTableSize];
