// Variables addressed by (page, index) on the operand stack: checked slot access with the
// instructions' error texts, and the operator templates of the instruction families.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

#include "InstructionContext.h"
#include "OpcodeTable.h"

// An operator policy is a type with `static int32_t Apply(int32_t a, int32_t b)` on cells
// (floats as their bits); each family defines its own.
template <class Policy>
concept CellOperator = requires(int32_t cell) {
    { Policy::Apply(cell, cell) } -> std::same_as<int32_t>;
};

inline float CellToFloat(int32_t cell) { return std::bit_cast<float>(cell); }
inline int32_t FloatToCell(float value) { return std::bit_cast<int32_t>(value); }

// The out-of-line halves of the slot accessors below: raise the error, give null.
int32_t* SlotReadError(CInstructionContext vm, const char* name, int32_t page, int32_t index);
int32_t* SlotWriteError(CInstructionContext vm, const char* name, int32_t page, int32_t index, int32_t value);
int32_t* SlotModifyError(CInstructionContext vm, const char* mnemonic, int32_t page, int32_t index);

// Slot `index` (taken unsigned) of page `page`, or null when there is no such slot.
inline int32_t* FindSlot(CInstructionContext vm, int32_t page, int32_t index) {
    CMemoryFrame* frame = vm.Pages().GetPage(page);
    return frame && static_cast<uint32_t>(index) < static_cast<uint32_t>(frame->SlotCount()) ? frame->Slots() + index
                                                                                            : nullptr;
}

// The slot that a read names, or null after the out-of-range error naming `name`
// (the texts of REF, with the array form for array pages).
inline int32_t* ReadableSlot(CInstructionContext vm, const char* name, int32_t page, int32_t index) {
    int32_t* slot = FindSlot(vm, page, index);
    return slot ? slot : SlotReadError(vm, name, page, index);
}
// The slot that a write of `value` names, or null after the error naming `name`
// (the texts of ASSIGN, with the array form for array pages).
inline int32_t* WritableSlot(CInstructionContext vm, const char* name, int32_t page, int32_t index,
                             int32_t value) {
    int32_t* slot = FindSlot(vm, page, index);
    return slot ? slot : SlotWriteError(vm, name, page, index, value);
}
// The slot of a compound assignment, or null after "ページエラー" / "変数エラー" with the
// instruction's mnemonic.
inline int32_t* ModifiableSlot(CInstructionContext vm, const char* mnemonic, int32_t page, int32_t index) {
    int32_t* slot = FindSlot(vm, page, index);
    return slot ? slot : SlotModifyError(vm, mnemonic, page, index);
}

// a, b -> Apply(a, b)
template <CellOperator Policy> bool BinaryWith(CInstructionContext vm) {
    int32_t b, a;
    if (!vm.Pop(b, a)) return false;
    return vm.Push(Policy::Apply(a, b));
}

// page, index, v -> slot := Apply(slot, v), pushed.
template <Opcode kOpcode, CellOperator Policy> bool AssignWith(CInstructionContext vm) {
    int32_t v, index, page;
    if (!vm.Pop(v, index, page)) return false;
    int32_t* slot = ModifiableSlot(vm, kOpcodeTable[kOpcode].mnemonic, page, index);
    if (!slot) return false;
    *slot = Policy::Apply(*slot, v);
    return vm.Push(*slot);
}

// page, index -> slot := Apply(slot, kStep), nothing pushed.
template <Opcode kOpcode, CellOperator Policy, int32_t kStep> bool StepWith(CInstructionContext vm) {
    int32_t index, page;
    if (!vm.Pop(index, page)) return false;
    int32_t* slot = ModifiableSlot(vm, kOpcodeTable[kOpcode].mnemonic, page, index);
    if (!slot) return false;
    *slot = Policy::Apply(*slot, kStep);
    return true;
}
