// CRecycleMemoryWrapper: IMemory slots forwarded to the page's buffer.
#include "RecycleMemoryWrapper.h"

#include "MemoryFrame.h"

// Counts down to 0 and no further, so an over-released wrapper counts again from 0.
int32_t CRecycleMemoryWrapper::Release() {
    if (referenceCount_ > 0) --referenceCount_;
    return referenceCount_;
}

bool CRecycleMemoryWrapper::Alloc(int32_t size) {
    page_.Resize(0);
    return Resize(size);
}

bool CRecycleMemoryWrapper::Resize(int32_t size) {
    if (size < 0) return false;
    page_.Resize(static_cast<uint32_t>(size));
    return true;
}

void CRecycleMemoryWrapper::Clear() { page_.Resize(0); }

int32_t CRecycleMemoryWrapper::GetSize() { return static_cast<int32_t>(page_.Size()); }

uint8_t* CRecycleMemoryWrapper::GetBuffer() { return page_.Bytes(); }
