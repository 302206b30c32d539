// The code walk: instruction starts, then the targets that must be among them.
#include "CodeCheck.h"

#include "OpcodeTable.h"
#include "ProgramImage.h"

#include <cstring>

// Walks the code once by instruction lengths, marking starts and collecting jump operands, then
// adds function entries and switch addresses and looks them all up in the marks. whole_ is cleared
// first and set last, so an early return leaves the code not whole.
void CCodeCheck::Run(const CProgramImage& image) {
    const uint8_t* code = image.CodeBytes();
    const size_t size = static_cast<size_t>(image.CodeSize());
    starts_.assign(size, false);
    whole_ = false;
    std::vector<int32_t> targets;
    size_t offset = 0;
    while (offset < size) {
        if (size - offset < 2) return;
        uint16_t opcode;
        std::memcpy(&opcode, code + offset, 2);
        const SOpcodeInfo* info = FindOpcode(opcode);
        if (!info || size - offset < info->Length()) return;
        starts_[offset] = true;
        for (size_t operand = 0; operand < info->OperandCount(); ++operand) {
            if (info->Operand(operand) != OperandKind::CodeOffset) continue;
            int32_t target;
            // Operands are four bytes each behind the two-byte opcode, so operand 1 lies at offset
            // + 6.
            std::memcpy(&target, code + offset + 2 + 4 * operand, 4);
            targets.push_back(target);
        }
        offset += info->Length();
    }
    for (const SFunction& function : image.Functions())
        targets.push_back(function.address);
    for (const SSwitch& table : image.Switches()) {
        for (const auto& [key, address] : table.cases)
            targets.push_back(address);
        if (table.defaultAddress != -1) targets.push_back(table.defaultAddress);
    }
    // Checked after the walk, since a forward jump names a start not yet marked when it is read.
    for (int32_t target : targets)
        if (!IsInstructionStart(target)) return;
    whole_ = true;
}
