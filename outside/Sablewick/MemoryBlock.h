// CMemoryBlock: the IMemory buffer that Compress hands out.
#pragma once

#include "IMemory.h"
#include "RefCounted.h"

#include <vector>

// Keeps its bytes in a vector, so a pointer from GetBuffer may dangle after Alloc, Resize or
// Clear; an empty block gives null and size 0.
class CMemoryBlock final : public CRefCounted<IMemory, CMemoryBlock> {
  public:
    bool Alloc(int32_t size) override;
    bool Resize(int32_t size) override;
    void Clear() override;
    int32_t GetSize() override { return static_cast<int32_t>(bytes_.size()); }
    uint8_t* GetBuffer() override { return bytes_.empty() ? nullptr : bytes_.data(); }

  private:
    std::vector<uint8_t> bytes_;
};
