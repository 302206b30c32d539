// CRecycleMemoryWrapper: an IMemory view over one page's value buffer.
#pragma once

#include <cstdint>

#include "IMemory.h"

class CMemoryFrame;

// Belongs to its page object and dies with it: Release counts down but never deletes.
class CRecycleMemoryWrapper : public IMemory {
public:
    explicit CRecycleMemoryWrapper(CMemoryFrame& page) : page_(page) {}
    CRecycleMemoryWrapper(const CRecycleMemoryWrapper&) = delete;
    CRecycleMemoryWrapper& operator=(const CRecycleMemoryWrapper&) = delete;

    int32_t AddRef() override { return ++referenceCount_; }
    int32_t Release() override;
    // Empties the page, then as Resize.
    bool Alloc(int32_t size) override;
    // The page's size := size (the page grows its buffer as it does for every resize);
    // false, changing nothing, for a negative size.
    bool Resize(int32_t size) override;
    void Clear() override;
    int32_t GetSize() override;
    uint8_t* GetBuffer() override;

private:
    CMemoryFrame& page_;
    int32_t referenceCount_ = 1;
};
