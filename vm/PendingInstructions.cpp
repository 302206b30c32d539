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
// clang-format on
