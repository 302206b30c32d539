// CCodeCheck: the load-time walk over the code that tells whether the fetch may skip its
// length check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CProgramImage;

// Walks the code from its start, one instruction after another by the opcode table's
// lengths. The code is whole when every opcode has a row of the table (undefined ones
// included), the walk ends exactly at the end of the code, and every code-offset operand,
// every function entry and every switch-table address is the start of an instruction.
// Then no fetch can begin outside an instruction, read past the code or find an opcode
// beyond the table, except falling off the end, which reads the padding behind the code
// (an undefined opcode).
class CCodeCheck {
  public:
    void Run(const CProgramImage& image);
    bool Whole() const { return whole_; }
    bool IsInstructionStart(int32_t offset) const {
        return offset >= 0 && static_cast<size_t>(offset) < starts_.size() && starts_[offset];
    }

  private:
    std::vector<bool> starts_;
    bool whole_ = false;
};
