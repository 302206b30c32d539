// The page table: numbers, spare buffers of freed pages, reference counts, release and teardown.
#include "MemoryFrameManager.h"

#include "ProgramImage.h"
#include "TypeCodes.h"


// Manages how long pages live: it adds table entries in chunks, counts the holders of each page
// and takes a page apart by kind when its last count goes. ReleasePage reaches the pages held in
// slots through ReleaseContents and ReleaseSlots, and comes back to itself for each of them; the
// teardown methods walk in the same way at the program's end but leave the entries in use.
// Destructors run through nestedCaller_ in the middle of these walks, so state they could see is
// updated before they are called. A failure stops the walk and travels up as false, with earlier
// steps left done.
CMemoryFrameManager::CMemoryFrameManager(const CProgramImage& image, INestedCaller& nestedCaller,
                                         IPageErrorSink& errors)
    : image_(image), nestedCaller_(nestedCaller), errors_(errors) {}

bool CMemoryFrameManager::Fail(PageError error, int32_t page, int32_t count) {
    errors_.PageFailed(error, page, count);
    return false;
}

int32_t CMemoryFrameManager::NumberError() {
    Fail(PageError::NumberInUse, 0, 0);
    return -1;
}

void CMemoryFrameManager::AddChunk() {
    SChunk chunk{std::make_unique<SPageDetails[]>(kChunkEntries),
                 std::unique_ptr<CMemoryFrame[]>(new CMemoryFrame[kChunkEntries])};
    for (size_t index = 0; index < kChunkEntries; ++index)
        chunk.entries[index].Attach(chunk.details[index]);
    // Moving the chunk moves only its two owning pointers, so the entries keep their addresses
    // even when chunks_ reallocates.
    chunks_.push_back(std::move(chunk));
    // One cell for every entry lets the inline push skip a capacity check: two chunks of 1024
    // entries need 2048 cells. The resize may move the cells, so freeStack_ has to be taken again.
    freeNumbers_.resize(chunks_.size() * kChunkEntries);
    freeStack_ = freeNumbers_.data();
}

int32_t CMemoryFrameManager::CountPages() const {
    int32_t count = 0;
    for (int32_t number = 0; number < tableSize_; ++number)
        count += GetPage(number) ? 1 : 0;
    return count;
}

void CMemoryFrameManager::FreeAllPages() {
    // The entries stay where they are (frame records point at them), emptied.
    for (int32_t number = 0; number < tableSize_; ++number) {
        CMemoryFrame& page = Entry(number);
        // The returned buffer is dropped here, so its memory is freed and does not join the spare
        // pool. No destructor runs and no count is looked at.
        page.TakeBuffer();
        // Marking the entry free also raises its generation, which tells objects still holding the
        // old page that it is gone.
        page.MarkFree();
    }
    tableSize_ = 0;
    freeCount_ = 0;
    globalPage_ = -1;
}

int32_t CMemoryFrameManager::GetSlotCount(int32_t number) const {
    const CMemoryFrame* page = GetPage(number);
    return page ? page->SlotCount() : -1;
}

bool CMemoryFrameManager::IsArrayPage(int32_t number) const {
    const CMemoryFrame* page = GetPage(number);
    return page && page->kind == PAGE_KIND_ARRAY;
}

bool CMemoryFrameManager::SetSlotPair(int32_t number, int32_t index, int32_t first, int32_t second) {
    // The second slot is written only if the first write succeeded. With index at the last slot,
    // the first value is stored and the result is still false.
    return SetSlot(number, index, first) && SetSlot(number, index + 1, second);
}

bool CMemoryFrameManager::AddRefPage(int32_t number) {
    CMemoryFrame* page = GetPage(number);
    if (!page) return false;
    ++page->refCount;
    return true;
}

bool CMemoryFrameManager::DecRefPage(int32_t number) {
    CMemoryFrame* page = GetPage(number);
    if (!page) return false;
    if (page->refCount == 1) return ReleasePage(number);
    --page->refCount;
    return true;
}

bool CMemoryFrameManager::ReleasePage(int32_t number) {
    CMemoryFrame* page = GetPage(number);
    if (!page) return false;
    // The check comes before any contents are touched, so a page whose count is already used up is
    // reported and left as it is.
    if (page->refCount <= 0) return Fail(PageError::CountNotPositive, number, page->refCount);
    if (page->refCount > 1) {
        --page->refCount;
        return true;
    }
    // The count is still 1 while the contents go, so a destructor can add and drop a count of its
    // own page without starting a second release. On failure the page keeps its number and that
    // count.
    if (!ReleaseContents(number)) return false;
    // A destructor may have taken a count of its own page: then the page stays.
    if (page->refCount-- == 1) FreePage(number);
    return true;
}

bool CMemoryFrameManager::ReleaseContents(int32_t number) {
    CMemoryFrame* page = GetPage(number);
    switch (page->kind) {
    case PAGE_KIND_GLOBAL:
        if (!TeardownSlots(number)) return false;
        // The number is forgotten before ReleasePage frees it, since the next page made may take
        // the same number.
        if (globalPage_ == number) globalPage_ = -1;
        return true;
    case PAGE_KIND_LOCAL:
        return ReleaseSlots(number);
    case PAGE_KIND_STRING:
        return true;
    case PAGE_KIND_ARRAY:
        FreeArrayPage(number);
        return true;
    case PAGE_KIND_STRUCT:
        return RunDestructor(number) && ReleaseSlots(number);
    }
    return false;
}

// Walks the typed slots from the last to the first; `visit` gets each counted slot's
// page number and says whether the walk goes on. The page is read afresh at every step:
// destructors run in between and may swap its values.
template <class Visit> static bool WalkCountedSlots(CMemoryFrame& page, Visit visit) {
    if (!page.countedSlots) return true;
    for (int32_t index = static_cast<int32_t>(page.types.size()) - 1; index >= 0; --index) {
        int32_t code = page.types[index];
        // Value codes hold plain data, not page numbers, so their slots are passed over before any
        // slot is read.
        if (vmtype::IsValueCode(code)) continue;
        if (!vmtype::IsPageCode(code) || !page.HasSlot(index)) return false;
        // A slot of -1 holds no page and is skipped, which lets a walk pass over slots that were
        // already released.
        if (page.Slots()[index] != -1 && !visit(index)) return false;
    }
    return true;
}

bool CMemoryFrameManager::ReleaseSlots(int32_t number) {
    CMemoryFrame* page = GetPage(number);
    if (!page) return false;
    return WalkCountedSlots(*page, [&](int32_t index) {
        int32_t held = page->Slots()[index];
        // The slot is cleared before the release, because the release may run a destructor that
        // reads this page; it then finds -1 and not the number of a page being freed.
        page->Slots()[index] = -1;
        return ReleasePage(held);
    });
}

bool CMemoryFrameManager::TeardownSlots(int32_t number) {
    CMemoryFrame* page = GetPage(number);
    if (!page) return false;
    // Slots keep their numbers here. If two slots hold one page of count 2, the first visit lowers
    // it to 1 and stops there, and the second lowers it to 0 and takes the contents down.
    return WalkCountedSlots(*page, [&](int32_t index) { return TeardownPage(page->Slots()[index]); });
}

bool CMemoryFrameManager::TeardownPage(int32_t number) {
    CMemoryFrame* page = GetPage(number);
    if (!page) return false;
    // Unlike ReleasePage, the count drops before the contents are visited, so it is already 0
    // while the destructor runs.
    int32_t count = --page->refCount;
    if (count < 0) return Fail(PageError::CountNotPositive, number, count);
    if (count > 0) return true;
    switch (page->kind) {
    case PAGE_KIND_LOCAL:
        return TeardownSlots(number);
    case PAGE_KIND_STRING:
        return true;
    case PAGE_KIND_ARRAY:
        return TeardownArray(number);
    case PAGE_KIND_STRUCT:
        return RunDestructor(number) && TeardownSlots(number);
    }
    return false;
}

bool CMemoryFrameManager::ReleaseGlobalPage() {
    if (globalPage_ == -1) return true;
    // The global page itself stays in the table; only its number is forgotten, so a second call
    // returns true without walking the slots again.
    if (!TeardownSlots(globalPage_)) return false;
    globalPage_ = -1;
    return true;
}

bool CMemoryFrameManager::RunDestructor(int32_t number) {
    CMemoryFrame* page = GetPage(number);
    if (!page) return false;
    if (page->destructorRun) return Fail(PageError::DestructorTwice, number, 0);
    // The flag is set before the call, so a destructor that leads back to its own page gets the
    // error instead of running again without end. It is also set when there is no destructor (-1).
    page->destructorRun = true;
    return page->Details().destructor == -1 || nestedCaller_.CallNested(page->Details().destructor, number);
}

// Sets every reference variable of the list to -1 on the page.
template <class Variables> static bool ClearReferenceSlots(CMemoryFrame& page, const Variables& variables) {
    for (size_t index = 0; index < variables.size(); ++index) {
        // The position in the variable list is also the slot number on the page, so the list must
        // be the one the page was made from.
        if (!vmtype::IsRefCode(variables[index].type)) continue;
        if (!page.HasSlot(static_cast<int32_t>(index))) return false;
        page.Slots()[index] = -1;
    }
    return true;
}

bool CMemoryFrameManager::ResetReferences() {
    for (int32_t number = 0; number < tableSize_; ++number) {
        CMemoryFrame* page = GetPage(number);
        if (!page || (page->kind != PAGE_KIND_GLOBAL && page->kind != PAGE_KIND_LOCAL &&
                      page->kind != PAGE_KIND_STRUCT))
            continue;
        const SOwner* owner = image_.GetOwner(page->owner);
        // An unknown owner ends the reset before any count is changed, though references on
        // lower-numbered pages are already cleared.
        if (!owner) return false;
        bool cleared = false;
        if (owner->kind == SOwner::Function && owner->function)
            cleared = ClearReferenceSlots(*page, owner->function->variables);
        else if (owner->kind == SOwner::Structure && owner->structure)
            cleared = ClearReferenceSlots(*page, owner->structure->members);
        else if (owner->kind == SOwner::Globals && owner->globals)
            cleared = ClearReferenceSlots(*page, *owner->globals);
        if (!cleared) return false;
    }
    // Counts are set only after all references are cleared. A structure held by its variable and
    // two references has count 3; with both references at -1, only the variable is left, hence 1.
    for (int32_t number = 0; number < tableSize_; ++number)
        if (CMemoryFrame* page = GetPage(number)) page->refCount = 1;
    return true;
}
