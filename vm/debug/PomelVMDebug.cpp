// CPomelVMDebug: the lookup of the three debugger objects and the pages' memory views.
#include "PomelVMDebug.h"

#include "PomelVM.h"

void* CPomelVMDebug::GetInterface(const GUID* iid) {
    if (!iid) return nullptr;
    if (*iid == IID_IVMDebug) return static_cast<IVMDebug*>(&debug_);
    // IVMDebugPage2 added nothing callers use: both names share one full slot table.
    if (*iid == IID_IVMDebugPage || *iid == IID_IVMDebugPage2) return static_cast<IVMDebugPage*>(&page_);
    if (*iid == IID_IVMDebugQvbFile) return static_cast<IVMDebugQvbFile*>(&qvbFile_);
    return nullptr;
}

IMemory* CPomelVMDebug::PageMemory(int32_t number) {
    CMemoryFrame* page = vm_.Pages().GetPage(number);
    if (!page) return nullptr;
    const size_t index = static_cast<size_t>(number);
    if (index >= memoryByEntry_.size()) memoryByEntry_.resize(index + 1);
    if (!memoryByEntry_[index]) memoryByEntry_[index] = std::make_unique<CRecycleMemoryWrapper>(*page);
    return memoryByEntry_[index].get();
}
