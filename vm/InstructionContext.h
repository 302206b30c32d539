// CInstructionContext: the part of the machine an instruction family works with, and nothing more.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>

#include "PomelVM.h"

// The families that only compute (integer, float, variable, structure, string, array,
// saturating and switch instructions, the guards) see the instruction stream, the operand
// stack, the slots of the current frames and the page table, the program's constants, and
// the error operations. Calls, returns, the machine's run state and the host stay out of
// their reach: the handlers that need them (calls and returns, the message and
// scenario-jump instructions, searches and sorts that call a comparison function, system
// and library calls, ASSERT) take the whole machine (Instructions.h).
//
// It is one pointer handed in by value, every operation an inline forward, so a family's
// code compiles to what it compiled to on the machine itself; the contract of each
// operation is that of CPomelVM's member of the same name.
class CInstructionContext {
  public:
    // The machine's own view for its families: implicit, as a string gives a string_view.
    CInstructionContext(CPomelVM& vm) : vm_(&vm) {}

    // --- instruction stream ---
    int32_t ReadOperand() { return vm_->ReadOperand(); }
    uint16_t PeekOpcode() const { return vm_->PeekOpcode(); }
    void SkipOpcode() { vm_->SkipOpcode(); }
    bool JumpTo(int32_t offset) { return vm_->JumpTo(offset); }
    uint16_t CurrentOpcode() const { return vm_->CurrentOpcode(); }
    const char* CurrentMnemonic() const { return vm_->CurrentMnemonic(); }

    // --- operand stack ---
    bool Push(int32_t value) { return vm_->Push(value); }
    template <std::same_as<int32_t>... Cells> bool Pop(Cells&... cells) { return vm_->Pop(cells...); }
    bool PopCells(int32_t* cells, int32_t count) { return vm_->PopCells(cells, count); }
    bool HasRoom(int32_t count) { return vm_->HasRoom(count); }
    bool PopStringArgument(const char* name, std::string& text) { return vm_->PopStringArgument(name, text); }

    // --- slots and pages ---
    int32_t* LocalSlot(int32_t n) { return vm_->LocalSlot(n); }
    int32_t* ObjectSlot(int32_t n) { return vm_->ObjectSlot(n); }
    int32_t* GlobalSlot(int32_t n) { return vm_->GlobalSlot(n); }
    CMemoryFrame* LocalFrame() const { return vm_->LocalFrame(); }
    int32_t LocalPage() const { return vm_->LocalPage(); }
    CMemoryFrameManager& Pages() { return vm_->Pages(); }
    // The program's constants: strings, structures, function records.
    const CProgramImage& Image() const { return vm_->Image(); }

  private:
    friend bool FatalError(CInstructionContext vm, const char* format, ...);
    friend bool InstructionError(CInstructionContext vm, const char* name, const char* format, ...);
    CPomelVM* vm_;
};

// The errors, out of line (they are rare) and free functions, so that the context stays
// in its register instead of being stored for an address.
bool FatalError(CInstructionContext vm, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool InstructionError(CInstructionContext vm, const char* name, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
