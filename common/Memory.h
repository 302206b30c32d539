// CMemory: the utility library's byte buffer behind IMemory.
#pragma once

#include "IMemory.h"

#include <vector>

// Always a member or a local: it counts no references (AddRef answers 1, Release 0).
class CMemory : public IMemory {
public:
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 0; }
    // Clear (through the virtual slot, so a derived Clear runs), then `size` zero bytes.
    bool Alloc(int32_t size) override;
    bool Resize(int32_t size) override;
    void Clear() override;
    int32_t GetSize() override { return static_cast<int32_t>(bytes_.size()); }
    uint8_t* GetBuffer() override { return bytes_.empty() ? nullptr : bytes_.data(); }

private:
    std::vector<uint8_t> bytes_;
};
