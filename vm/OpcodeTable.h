// The instruction set as one table indexed by opcode, expanded from Opcodes.def.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What an operand word names. Only the assembler and disassembler care: to the machine
// every operand is a 32-bit little-endian value.
enum class OperandKind : char {
    Int = 'i',
    Float = 'f',           // the bits of a 32-bit float
    CodeOffset = 'L',      // byte offset from the code start
    Function = 'F',        // function number
    String = 's',          // STR0 constant number
    Message = 'm',         // MSG0 message number
    Switch = 'w',          // SWI0 table number
    Struct = 't',          // structure number
    SourceFile = 'n',      // FNAM file number
    Library = 'h',         // HLL0 library index
    LibraryFunction = 'H', // function index within the preceding library operand
    SystemCall = 'y',      // system call number
};

// Mnemonics as C++ names: OP_PUSH, OP_CALLHLL, ...
enum Opcode : uint16_t {
#define VM_OPCODE(number, name, kinds, meaning) OP_##name = number,
#define VM_UNDEFINED_OPCODE(number, name) OP_##name = number,
#include "Opcodes.def"
#undef VM_OPCODE
#undef VM_UNDEFINED_OPCODE
};

struct SOpcodeInfo {
    uint16_t number;
    const char* mnemonic;
    const char* operandKinds; // one OperandKind letter per operand word
    const char* meaning;
    bool defined;

    size_t OperandCount() const { return std::char_traits<char>::length(operandKinds); }
    OperandKind Operand(size_t index) const { return static_cast<OperandKind>(operandKinds[index]); }
    // Bytes of the whole instruction: the 16-bit opcode and its operand words.
    size_t Length() const { return 2 + 4 * OperandCount(); }
};

inline constexpr SOpcodeInfo kOpcodeTable[] = {
#define VM_OPCODE(number, name, kinds, meaning) {number, #name, kinds, meaning, true},
#define VM_UNDEFINED_OPCODE(number, name) {number, #name, "", "undefined", false},
#include "Opcodes.def"
#undef VM_OPCODE
#undef VM_UNDEFINED_OPCODE
};

inline constexpr size_t kOpcodeCount = sizeof(kOpcodeTable) / sizeof(kOpcodeTable[0]);

namespace opcode_table_checks {
constexpr bool RowsInOrder() {
    for (size_t i = 0; i < kOpcodeCount; ++i)
        if (kOpcodeTable[i].number != i) return false;
    return true;
}
constexpr size_t DefinedCount() {
    size_t count = 0;
    for (const SOpcodeInfo& info : kOpcodeTable) count += info.defined ? 1 : 0;
    return count;
}
} // namespace opcode_table_checks

static_assert(kOpcodeCount == 242, "opcodes 0 to 241");
static_assert(opcode_table_checks::RowsInOrder(), "the row of opcode n is row n");
static_assert(opcode_table_checks::DefinedCount() == 237, "five opcodes are undefined");

// The row of an opcode, or null above 241.
inline const SOpcodeInfo* FindOpcode(uint32_t opcode) {
    return opcode < kOpcodeCount ? &kOpcodeTable[opcode] : nullptr;
}
// The row of a mnemonic (exact, upper case), or null.
const SOpcodeInfo* FindOpcodeByMnemonic(std::string_view mnemonic);
