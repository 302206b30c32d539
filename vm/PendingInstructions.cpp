// The undefined-opcode error. Every instruction family is built; what is left here is the
// error of the opcodes that name no instruction.
#include "InstructionContext.h"
#include "Instructions.h"

bool Op_Undefined(CInstructionContext vm) {
    return FatalError(vm, "未定義命令コード【 %d 】が現れました\nQuellor.dllが最新かどうか確認してください",
                      static_cast<int32_t>(vm.CurrentOpcode()));
}
