// CMemoryFrameManager: the page table, page numbers, spare pages, counts and release.
#pragma once

#include "MemoryFrame.h"
#include "NestedCaller.h"
#include "PageErrors.h"
#include "ProgramImage.h"

#include <cassert>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

struct SResumeSnapshot;
struct SSavedPage;

// Every page of a running program lives here, addressed by its number (-1: no page).
// A page's last release frees its contents (a structure's destructor first) and its
// number, which the next page takes (last freed, first reused).
//
// The table is flat: entry n is page n itself (CMemoryFrame, the fields of calls and slot
// accesses, one cache line; its SPageDetails in a parallel array), kept in fixed-size chunks
// so that entries never move and never go away while the table lives (emptying it frees
// the pages, not the entries); looking a page up is one bounds check and one index. A
// pointer from GetPage names that page while it lives, so the interpreter caches its
// frames as pointers and the frame records point at their pages' entries.
//
// For the instruction families, the system calls, the saves and the debugger:
//  - look a page up with GetPage (null: the number names no page); read and write slots
//    through GetSlot and SetSlot, or through the page's Slots() below its SlotCount();
//  - counts change only through AddRefPage, DecRefPage and ReleasePage; a release may
//    run destructors (nested calls), after which any cached slot pointer must be taken
//    again (the page may be gone);
//  - operations that take page numbers refuse numbers that name no page (false, -1 or
//    null, nothing changed). Those that fail after a count or a text was already changed
//    leave what was done as it is. The table's own errors go to its IPageErrorSink as codes
//    (the machine reports them); callers raise their own fatal error on false.
class CMemoryFrameManager {
public:
    static constexpr size_t kSparePageLimit = 32;
    static constexpr int32_t kMaxArrayRank = 4;

    // The image gives the variable lists that pages are made from; constructors and
    // destructors run through `nestedCaller`; errors go to `errors`. All outlive the manager.
    CMemoryFrameManager(const CProgramImage& image, INestedCaller& nestedCaller, IPageErrorSink& errors);
    CMemoryFrameManager(const CMemoryFrameManager&) = delete;
    CMemoryFrameManager& operator=(const CMemoryFrameManager&) = delete;

    // --- the table ---
    // A free number (the last freed first), or -1. Inline, as AddPage and FreePage: every
    // call and return takes and frees a page.
    [[gnu::always_inline]] int32_t NewPageNumber() {
        int32_t number;
        return TakeFreeEntry(number) ? number : -1;
    }
    // Inline: every call, return and frame selection looks pages up.
    [[gnu::always_inline]] CMemoryFrame* GetPage(int32_t number) {
        if (static_cast<uint32_t>(number) >= static_cast<uint32_t>(tableSize_)) return nullptr;
        CMemoryFrame& page = Entry(number);
        return page.InUse() ? &page : nullptr;
    }
    const CMemoryFrame* GetPage(int32_t number) const {
        return const_cast<CMemoryFrameManager*>(this)->GetPage(number);
    }
    int32_t CountPages() const;
    int32_t TableSize() const { return tableSize_; }
    // Buffers of freed pages waiting to be reused.
    size_t SparePageCount() const { return spares_.size(); }
    int32_t GetGlobalPageNumber() const { return globalPage_; }
    // Destroys every page and empties the table and the free numbers.
    void FreeAllPages();
    // The table becomes the snapshot's pages at their numbers (checked by CheckSnapshot),
    // each on its own buffer, with its global page number and free numbers.
    void RestorePages(const SResumeSnapshot& snapshot);

    // --- slots ---
    int32_t GetSlotCount(int32_t page) const;
    bool IsArrayPage(int32_t page) const;
    // Inline: the saves and the library calls read and write slots one at a time.
    bool GetSlot(int32_t page, int32_t index, int32_t& value) const {
        const CMemoryFrame* frame = GetPage(page);
        if (!frame || !frame->HasSlot(index)) return false;
        value = frame->Slots()[index];
        return true;
    }
    bool SetSlot(int32_t page, int32_t index, int32_t value) {
        CMemoryFrame* frame = GetPage(page);
        if (!frame || !frame->HasSlot(index)) return false;
        frame->Slots()[index] = value;
        return true;
    }
    bool SetSlotPair(int32_t page, int32_t index, int32_t first, int32_t second);

    // --- counts and release ---
    bool AddRefPage(int32_t page);
    // Drops a count; the last one releases the page as ReleasePage does.
    bool DecRefPage(int32_t page);
    // Drops a count; at the last one the contents are released by kind (a structure runs
    // its destructor once, then its members go from the last to the first) and the page
    // is freed, unless the release itself took a new count of the page.
    bool ReleasePage(int32_t page);
    // Releases every counted slot from the last to the first, setting each to -1.
    bool ReleaseSlots(int32_t page);
    // End-of-program walk: counts go down and destructors run, but nothing is freed.
    bool TeardownSlots(int32_t page);
    bool TeardownPage(int32_t page);
    bool ReleaseGlobalPage();
    // Before a global save or load: every reference variable of every frame becomes -1
    // (nothing released) and every page is held by exactly one owner (count 1).
    bool ResetReferences();

    // --- frames and globals ---
    bool CreateGlobalPage();
    // The global page's slots from the image's global list, structures constructed.
    bool InitGlobals(int32_t page);
    bool ApplyGlobalInitialValues(int32_t page);
    // A call's local page: strings and arrays made, structures and references -1. With
    // `cells` (the function's variable count of them, from the slot arena) the page
    // borrows them as its slots; without, it has its own buffer.
    CMemoryFrame* CreateLocalPage(const SFunction& function, int32_t& page, int32_t* cells = nullptr);
    // A local page of function `function`, whose `count` variables have the type codes
    // `codes` (the image's), on borrowed arena `cells`, which the caller fills (or
    // CreateLocalPage does). Inline: the call fast path.
    [[gnu::always_inline]] CMemoryFrame* CreateArenaLocalPage(int32_t function, const int32_t* codes, int32_t count,
                                                          int32_t* cells, int32_t& number) {
        CMemoryFrame* page = TakeFreeEntry(number);
        if (!page) return nullptr;
        page->ResetBorrowed(PAGE_KIND_LOCAL, cells, static_cast<uint32_t>(count));
        page->owner = function;
        page->BorrowTypes(codes, static_cast<size_t>(count));
        return page;
    }
    // A local page of values only that nothing else holds: its release runs no code and
    // frees no other page, so RETURN frees it at once with FreeValuePage (as ReleasePage
    // would free it, without the walks).
    static bool IsValuePage(const CMemoryFrame& page) {
        return page.kind == PAGE_KIND_LOCAL && !page.countedSlots && page.refCount == 1;
    }
    // Frees page `number`, which must be such a page. A local page's fields of other kinds
    // are still as a free entry has them, and an own buffer stays with the entry.
    [[gnu::always_inline]] void FreeValuePage(int32_t number, CMemoryFrame& page) {
        page.kind = PAGE_KIND_FREE;
        ++page.generation;
        PushFreeNumber(number);
    }
    // `cells` as popped from the operand stack, the top cell first; the deepest cell goes
    // to slot 0. Strings, structures and arrays hand over their page; references add a count.
    bool StoreArguments(std::span<const int32_t> cells, int32_t page);

    // --- strings ---
    // A new temporary string page holding a copy of `text`.
    bool CreateStringPage(std::string_view text, int32_t& page);

    // --- structures ---
    // Members are made (and, with `runConstructors`, constructed) in member order before
    // the structure's own constructor runs. `page` is set as soon as the page exists.
    bool CreateStruct(int32_t structNumber, int32_t& page, bool runConstructors);
    bool CloneStruct(int32_t structNumber, int32_t source, int32_t& page);
    // The destination keeps its own member pages and receives copies into them; its
    // references are dropped and the copied ones counted.
    bool AssignStruct(int32_t destination, int32_t source);
    bool CopyStructFrom(int32_t destination, int32_t source);
    bool AddRefReferences(int32_t page);
    bool ReleaseReferences(int32_t page);
    // Runs the destructor at most once per page.
    bool RunDestructor(int32_t page);
    const SStructure* GetStructRecord(const CMemoryFrame& page) const;
    bool SwapValues(int32_t a, int32_t b);
    bool SwapStructs(int32_t a, int32_t b);
    bool SwapArrays(int32_t a, int32_t b);

    // --- arrays ---
    // A new array page, not allocated, for an array variable of `arrayCode`.
    bool CreateArrayPage(int32_t arrayCode, int32_t elementStruct, int32_t& page);
    // `dims[0]` is the innermost count, the last entry the outermost; at most four.
    bool AllocArray(int32_t page, std::span<const int32_t> dims, bool runConstructors);
    bool AllocOne(int32_t page);
    bool FreeArrayPage(int32_t page);
    // Resizes an allocated one-dimensional array to `count` elements (at least 1).
    bool ReallocArray(int32_t page, int32_t count);
    // dims[level] := the count of each dimension, read along the first elements.
    bool GetDims(int32_t page, int32_t (&dims)[kMaxArrayRank]) const;
    // The count of dimension `dimension` (1 = outermost).
    bool GetDimCount(int32_t page, int32_t dimension, int32_t& count) const;
    bool CopyArrayFrom(int32_t destination, int32_t source);
    // `page` is set to the new array even when a later step fails.
    bool CloneArray(int32_t source, int32_t& page);
    // Negative starts shorten the run, which is clipped to both arrays; `count` comes back
    // as the number of elements copied. Overlapping runs in one array copy correctly.
    bool CopyArrayRange(int32_t destination, int32_t destinationStart, int32_t source, int32_t sourceStart,
                        int32_t& count);
    bool FillArray(int32_t page, int32_t start, int32_t& count, int32_t value);
    bool PushBackStruct(int32_t array, int32_t structPage);
    bool PushBackString(int32_t array, int32_t stringPage);
    // Releases element `index` of a string or structure array and sets it to -1.
    bool ReleaseElement(int32_t array, int32_t index);
    bool TeardownArray(int32_t page);

private:
    static constexpr int32_t kChunkShift = 10;
    static constexpr size_t kChunkEntries = size_t{1} << kChunkShift;

    [[gnu::always_inline]] CMemoryFrame& Entry(int32_t number) {
        return chunks_[static_cast<uint32_t>(number) >> kChunkShift].entries[number & (kChunkEntries - 1)];
    }
    // The entry of a free number (the last freed first), or null after the message of a
    // free number that names a page.
    [[gnu::always_inline]] CMemoryFrame* TakeFreeEntry(int32_t& number) {
        if (freeCount_ == 0) {
            if (static_cast<size_t>(tableSize_) == chunks_.size() * kChunkEntries) AddChunk();
            number = tableSize_++;
            return &Entry(number);
        }
        number = freeStack_[--freeCount_];
        CMemoryFrame* page = number < tableSize_ ? &Entry(number) : nullptr;
        if (!page || page->InUse()) {
            number = NumberError();
            return nullptr;
        }
        return page;
    }
    void AddChunk();
    // Entry `page` becomes the saved page, every field written once (RestorePages); true
    // when some of its slots hold function values.
    bool RestorePage(CMemoryFrame& page, const SSavedPage& saved);
    // A new page of `kind` on a spare buffer when one waits, else on the entry's own (empty) one.
    int32_t AddPage(uint32_t kind) {
        const int32_t number = NewPageNumber();
        if (number < 0) return -1;
        CMemoryFrame& page = Entry(number);
        if (!spares_.empty()) {
            page.GiveBuffer(std::move(spares_.back()));
            spares_.pop_back();
        }
        page.Reset(kind);
        return number;
    }
    // The buffer goes to the spare pool while it holds fewer than kSparePageLimit, else away.
    void FreePage(int32_t number) {
        CMemoryFrame& page = Entry(number);
        if (spares_.size() < kSparePageLimit)
            spares_.push_back(page.TakeBuffer());
        else
            page.TakeBuffer();
        page.MarkFree();
        PushFreeNumber(number);
    }
    // The stack has a cell for every entry (AddChunk sees to it) and holds each free number
    // once, so a push always fits.
    [[gnu::always_inline]] void PushFreeNumber(int32_t number) {
        assert(freeCount_ < freeNumbers_.size());
        freeStack_[freeCount_++] = number;
    }
    bool Fail(PageError error, int32_t page, int32_t count); // tells the sink; false
    int32_t NumberError(); // the error of a free number that names a page; -1
    bool ReleaseContents(int32_t page);
    template <class Variables>
    bool MakeSlotPages(int32_t page, const Variables& variables, bool localPage, bool runConstructors,
                       int32_t depth);
    bool CreateStructAt(int32_t structNumber, int32_t& page, bool runConstructors, int32_t depth);
    bool MakeElement(int32_t array, int32_t index, bool runConstructors);
    bool GrowElements(int32_t array, int32_t count, bool runConstructors);
    bool ReleaseElements(int32_t array, int32_t first);
    bool AppendElement(int32_t array);
    bool AssignElement(int32_t array, int32_t index, int32_t value);
    bool ReplicateArray(int32_t destination, int32_t source);

    const CProgramImage& image_;
    INestedCaller& nestedCaller_;
    IPageErrorSink& errors_;
    // kChunkEntries entries and their details, side by side: the entries of neighbouring
    // pages share no line with any detail.
    struct SChunk {
        std::unique_ptr<SPageDetails[]> details; // outlives the entries, which read it
        std::unique_ptr<CMemoryFrame[]> entries;
    };
    std::vector<SChunk> chunks_;
    int32_t tableSize_ = 0;                               // entries handed out so far
    int32_t globalPage_ = -1;
    std::vector<std::vector<int32_t>> spares_;            // buffers of freed pages
    std::vector<int32_t> freeNumbers_; // a stack of freeCount_ numbers, the last freed on top
    int32_t* freeStack_ = nullptr; // freeNumbers_'s cells
    size_t freeCount_ = 0;
};
