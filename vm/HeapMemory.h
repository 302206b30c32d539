// CIMemory: a heap byte buffer handed out as an IMemory that its caller releases.
#pragma once

#include <cstdint>

#include "IMemory.h"

// Made with one reference (new CIMemory); the last Release frees the buffer and the object.
// Alloc and Resize are one operation: a request below the capacity only sets the size,
// any other grows the capacity by the request, keeping the contents.
class CIMemory final : public IMemory {
public:
    CIMemory() = default;
    CIMemory(const CIMemory&) = delete;
    CIMemory& operator=(const CIMemory&) = delete;

    int32_t AddRef() override;
    int32_t Release() override;
    // False, changing nothing, for a negative size or when the memory cannot be had.
    bool Alloc(int32_t size) override;
    bool Resize(int32_t size) override;
    void Clear() override { size_ = 0; }
    int32_t GetSize() override { return static_cast<int32_t>(size_); }
    uint8_t* GetBuffer() override { return buffer_; }

    uint32_t Capacity() const { return capacity_; }

private:
    ~CIMemory();

    uint8_t* buffer_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
    int32_t referenceCount_ = 1;
};
