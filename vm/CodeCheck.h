// CCodeCheck: the load-time walk over the code that tells whether the fetch may skip its
// length check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CProgramImage;

// Walks the code from its start, one instruction after another by the opcode table's
// lengths (2 bytes for an opcode without a row). The code is whole when the walk ends
// exactly at the end of the code, every code-offset operand, every function entry and
// every switch-table address is the start of an instruction. Then no fetch can begin
// outside an instruction or read past the code, except falling off the end, which reads
// the padding behind the code.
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
