// The undefined-opcode error, and the instruction families that are not built yet: until
// a family is built, each of its opcodes raises that error. Building a family means
// deleting its line here and defining its handlers in the family's own file.
#include "Instructions.h"
#include "PomelVM.h"

bool Op_Undefined(CPomelVM& vm) {
    return vm.FatalError("未定義命令コード【 %d 】が現れました\nQuellor.dllが最新かどうか確認してください",
                         static_cast<int32_t>(vm.CurrentOpcode()));
}

#define VM_PENDING(name) \
    bool Op_##name(CPomelVM& vm) { return Op_Undefined(vm); }

// clang-format off
// Library function calls.
VM_PENDING(CALLHLL)
// Switch, message and jump instructions.
VM_PENDING(MSG) VM_PENDING(SWITCH) VM_PENDING(STRSWITCH) VM_PENDING(FUNC) VM_PENDING(EOF) VM_PENDING(SJUMP)
VM_PENDING(CALLONJUMP) VM_PENDING(ENDFUNC)
// Arrays: allocation, size, copy and fill.
VM_PENDING(A_ALLOC) VM_PENDING(A_REALLOC) VM_PENDING(A_FREE) VM_PENDING(A_NUMOF) VM_PENDING(A_COPY)
VM_PENDING(A_FILL) VM_PENDING(A_REF) VM_PENDING(A_NUMOF_GLOB_1) VM_PENDING(A_NUMOF_STRUCT_1)
// Arrays: search and sort.
VM_PENDING(A_SORT) VM_PENDING(A_FIND) VM_PENDING(SH_A_FIND_SREF) VM_PENDING(A_SORT_MEM)
// Arrays: push, pop, erase, insert and reverse.
VM_PENDING(A_PUSHBACK) VM_PENDING(A_POPBACK) VM_PENDING(A_EMPTY) VM_PENDING(A_ERASE) VM_PENDING(A_INSERT)
VM_PENDING(A_REVERSE) VM_PENDING(SH_IF_STRUCT_A_NOT_EMPTY) VM_PENDING(SH_STRUCT_A_PUSHBACK_LOCAL_STRUCT)
VM_PENDING(SH_GLOBAL_A_PUSHBACK_LOCAL_STRUCT) VM_PENDING(SH_LOCAL_A_PUSHBACK_LOCAL_STRUCT)
VM_PENDING(SH_LOCAL_APUSHBACK_LOCALSREF) VM_PENDING(SH_GLOBAL_APUSHBACK_LOCALSREF)
VM_PENDING(SH_STRUCT_APUSHBACK_LOCALSREF)
// clang-format on
