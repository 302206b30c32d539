// IVMDebugPage: the page table and the call stack as a debugger reads them.
#include "PomelVMDebug.h"

#include "PomelVM.h"

namespace {
// Answers a debugger's questions about pages and the call stack from the machine's state at the
// moment of the call. Queries about a page's fields go through FindPage, or for arrays through
// FindArrayPage, which also turns away pages of other kinds; a null from either becomes -1. Stack
// queries read the call-frame records, where the innermost call has the highest index, whereas a
// debugger counts depth from 0 at the innermost.
const CMemoryFrame* FindPage(CPomelVMDebug& debug, int32_t number) {
    return debug.Machine().Pages().GetPage(number);
}
const CMemoryFrame* FindArrayPage(CPomelVMDebug& debug, int32_t number) {
    const CMemoryFrame* page = FindPage(debug, number);
    return page && page->kind == PAGE_KIND_ARRAY ? page : nullptr;
}
} // namespace

int32_t CPomelVMDebug::SVMDebugPage::GetPageNumof() {
    return owner.Machine().Pages().TableSize();
}

IMemory* CPomelVMDebug::SVMDebugPage::GetPageMemory(int32_t page) {
    return owner.PageMemory(page);
}

int32_t CPomelVMDebug::SVMDebugPage::GetLocalPage() {
    return owner.Machine().LocalPage();
}

int32_t CPomelVMDebug::SVMDebugPage::GetCurrentPage() {
    return GetLocalPage();
}

// The top of the method-object stack: the object of the innermost call that set one.
int32_t CPomelVMDebug::SVMDebugPage::GetThisPage() {
    const CCallFrames& frames = owner.Machine().Frames();
    // Searches from the innermost call outwards, so a function without an object that was called
    // from a method still reports that method's object.
    for (int32_t index = frames.Count() - 1; index >= 0; --index)
        if (frames[index].HasObject()) return frames[index].objectPage;
    return -1;
}

int32_t CPomelVMDebug::SVMDebugPage::GetPageKind(int32_t page) {
    const CMemoryFrame* frame = FindPage(owner, page);
    return frame ? static_cast<int32_t>(frame->kind) : -1;
}

int32_t CPomelVMDebug::SVMDebugPage::GetPageOwner(int32_t page) {
    const CMemoryFrame* frame = FindPage(owner, page);
    return frame ? frame->owner : -1;
}

int32_t CPomelVMDebug::SVMDebugPage::GetPageStructNum(int32_t page) {
    const CMemoryFrame* frame = FindPage(owner, page);
    if (!frame) return -1;
    // A page in use but without an owner answers 0, which sets it apart from the -1 of an absent
    // page.
    if (frame->owner < 0) return 0;
    // Structure owners are numbered from FirstStructureOwner: if that is 500, owner 503 is
    // structure 3, and an owner below 500 comes out negative.
    return frame->owner - owner.Machine().Image().FirstStructureOwner();
}

int32_t CPomelVMDebug::SVMDebugPage::GetGlobalPage() {
    const int32_t page = owner.Machine().Pages().GetGlobalPageNumber();
    // Folds every negative number into the single answer -1.
    return page >= 0 ? page : -1;
}

int32_t CPomelVMDebug::SVMDebugPage::GetArrayDepth(int32_t page) {
    const CMemoryFrame* frame = FindArrayPage(owner, page);
    return frame ? frame->dimensionLevel : -1;
}

int32_t CPomelVMDebug::SVMDebugPage::GetArrayType(int32_t page) {
    const CMemoryFrame* frame = FindArrayPage(owner, page);
    return frame ? frame->Details().arrayCode : -1;
}

// One entry per call record, the bottom (no local page, -1) included.
int32_t CPomelVMDebug::SVMDebugPage::GetStackDepth() {
    return owner.Machine().Frames().Count();
}

int32_t CPomelVMDebug::SVMDebugPage::GetStackPage(int32_t depth) {
    const CCallFrames& frames = owner.Machine().Frames();
    // Must come before the index is computed, since depth is the caller's number and may lie
    // outside the records.
    if (depth < 0 || depth >= frames.Count()) return -1;
    // Reverses the order: with 4 records, depth 0 reads record 3 and depth 3 reads record 0.
    return frames[frames.Count() - 1 - depth].localPage;
}

int32_t CPomelVMDebug::SVMDebugPage::GetArrayStructNum(int32_t page) {
    const CMemoryFrame* frame = FindArrayPage(owner, page);
    return frame ? frame->Details().elementStruct : -1;
}

int32_t CPomelVMDebug::SVMDebugPage::GetRefCount(int32_t page) {
    const CMemoryFrame* frame = FindPage(owner, page);
    return frame ? frame->refCount : -1;
}
