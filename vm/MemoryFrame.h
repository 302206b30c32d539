// One page of the VM's memory: its table entry (value buffer, typed slots, counts) and its details.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum PageKind : uint32_t {
    PAGE_KIND_GLOBAL = 0,
    PAGE_KIND_LOCAL = 1,
    PAGE_KIND_STRING = 2,
    PAGE_KIND_ARRAY = 3, // one dimension of an array
    PAGE_KIND_STRUCT = 4,
    PAGE_KIND_FREE = 0xFFFFFFFFu, // a table entry whose number is free: no page
};

// The type codes of a page's typed slots, as the page reads them: the page's own list or one
// borrowed from the program image (a local page reads its function's own list, so a call
// copies no codes). The page changes them (ClearTypes, AddType, AssignTypes, BorrowTypes);
// changing a borrowed list makes it own first.
class CTypeList {
public:
    size_t size() const { return size_; }
    int32_t operator[](size_t index) const { return data_[index]; }
    const int32_t* begin() const { return data_; }
    const int32_t* end() const { return data_ + size_; }

private:
    friend class CMemoryFrame;
    const int32_t* data_ = nullptr;
    uint32_t size_ = 0;
};

// The fields of a page that calls, returns and slot accesses never touch: the own buffer,
// the own type list, and the fields of structures and arrays.
struct SPageDetails {
    std::vector<int32_t> buffer;   // whole slots, so the bytes can be read as slots
    std::vector<int32_t> ownTypes; // the codes when the page's list is its own
    // Structures, strings and arrays.
    int32_t constructor = -1;
    int32_t destructor = -1;
    // Array pages.
    int32_t arrayCode = -1;
    int32_t elementStruct = -1;
    int32_t rank = -1; // dimensions from this page down
    // A page made on its own (outside the table) made these details too and deletes them.
    bool ownedByPage = false;
};

// An entry of the page table: the fields every call, return and slot access reads, in one
// cache line, with its details (SPageDetails) kept apart in the table's parallel array. The
// table keeps its entries in place (they never move, so a cached frame pointer stays valid
// while its page lives), and the entry of a free number has kind PAGE_KIND_FREE. The manager
// creates, counts and frees pages; the page itself only knows its own buffer.
//
// Slots are the page's own buffer or cells borrowed from the call frames' slot arena (the
// local page of a running call, see CSlotArena); OwnSlots copies borrowed cells into an own
// buffer, and growing beyond them does so first. Own buffers of freed pages wait in the
// table's spare pool and are reused, so a buffer never shrinks.
class alignas(64) CMemoryFrame {
public:
    // A page outside the table, with details of its own.
    explicit CMemoryFrame(uint32_t kind);
    ~CMemoryFrame() {
        if (details_ && details_->ownedByPage) delete details_;
    }
    CMemoryFrame(const CMemoryFrame&) = delete;
    CMemoryFrame& operator=(const CMemoryFrame&) = delete;

    // Makes the entry a fresh page of `kind` on its own buffer, which keeps its capacity.
    void Reset(uint32_t newKind) {
        ResetFields(newKind);
        AdoptOwnBuffer();
        size_ = 0;
        if (kind == PAGE_KIND_STRING) {
            Resize(1);
            Bytes()[0] = 0;
        }
    }
    // Makes a free entry a fresh page of `kind` whose `count` slots are the borrowed `cells`
    // (their contents are the caller's business), and sets no types. The fields of other
    // kinds are those every free entry has. Inline, and touching no detail: every call
    // makes one.
    [[gnu::always_inline]] void ResetBorrowed(uint32_t newKind, int32_t* cells, uint32_t count) {
        kind = newKind;
        refCount = 1;
        owner = -1;
        countedSlots = false;
        slots_ = cells;
        size_ = count * 4;
        borrowedBytes_ = size_;
    }
    // The entry is free again, its fields as a new entry has them; its own buffer stays
    // with it unless taken.
    void MarkFree() {
        ++generation;
        ResetFields(PAGE_KIND_FREE);
        AdoptOwnBuffer();
    }
    bool InUse() const { return kind != PAGE_KIND_FREE; }
    bool BorrowsSlots() const { return borrowedBytes_ != kOwnBuffer; }
    // Borrowed cells are copied into an own buffer (before the arena takes them back).
    void OwnSlots();
    // The own buffer, for the spare pool.
    std::vector<int32_t> TakeBuffer() {
        std::vector<int32_t> buffer;
        buffer.swap(details_->buffer);
        AdoptOwnBuffer();
        return buffer;
    }
    void GiveBuffer(std::vector<int32_t>&& buffer) {
        details_->buffer = std::move(buffer);
        AdoptOwnBuffer();
    }

    // The value buffer: text for a string page, 32-bit slots for every other kind.
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(slots_); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(slots_); }
    int32_t* Slots() { return slots_; }
    const int32_t* Slots() const { return slots_; }
    uint32_t Size() const { return size_; } // bytes in use
    uint32_t Capacity() const {             // bytes held
        return BorrowsSlots() ? borrowedBytes_ : static_cast<uint32_t>(details_->buffer.size() * 4);
    }
    int32_t SlotCount() const { return static_cast<int32_t>(size_ / 4); }
    bool HasSlot(int32_t index) const { return index >= 0 && index < SlotCount(); }
    // Size := bytes. A request that does not fit below the capacity grows the capacity by
    // the request, so appending one element at a time rarely reallocates. Contents stay.
    // Borrowed cells are never outgrown in place: a request beyond them moves them first.
    void Resize(uint32_t bytes) {
        if (BorrowsSlots() ? bytes > borrowedBytes_ : bytes >= Capacity()) Grow(bytes);
        size_ = bytes;
    }
    // Exchanges the used bytes of two pages; type codes, owners and shapes stay put.
    void SwapValues(CMemoryFrame& other);

    // The type list changes only here.
    void ClearTypes() {
        details_->ownTypes.clear();
        AdoptOwnTypes();
    }
    void AddType(int32_t code) {
        std::vector<int32_t>& own = details_->ownTypes;
        if (types.data_ != own.data()) own.assign(types.begin(), types.end());
        own.push_back(code);
        AdoptOwnTypes();
    }
    // The list becomes `count` own codes, code(i) the one at i.
    template <class Code> void AssignTypes(size_t count, Code code) {
        std::vector<int32_t>& own = details_->ownTypes;
        own.resize(count);
        for (size_t index = 0; index < count; ++index) own[index] = code(index);
        AdoptOwnTypes();
    }
    // The list becomes the image's `count` codes, which must outlive the page's use of them.
    [[gnu::always_inline]] void BorrowTypes(const int32_t* codes, size_t count) {
        types.data_ = codes;
        types.size_ = static_cast<uint32_t>(count);
    }

    // The fields of structures and arrays.
    SPageDetails& Details() { return *details_; }
    const SPageDetails& Details() const { return *details_; }

    // Text of a string page, read up to its NUL (never beyond the buffer).
    const char* Text() const;
    size_t TextLength() const;
    std::string GetText() const { return std::string(Text(), TextLength()); }
    // False, the text left as it was, when the result would not fit a page (its byte
    // count, NUL included, stays a 32-bit capacity).
    bool SetText(std::string_view text);
    bool CopyText(const CMemoryFrame& source) {
        return SetText(std::string_view(source.Text(), source.TextLength()));
    }
    bool AppendText(const CMemoryFrame& source);

    // Shift-JIS character operations; positions count characters from 0.
    int32_t CharLength() const;
    void EraseChar(int32_t position);
    // A one-byte character is its byte; a two-byte one its lead byte in bits 0-7 and its
    // second byte in bits 8-15. Positions of 0 or less mean the first character.
    int32_t CharAt(int32_t position) const;
    void SetCharAt(int32_t position, int32_t value);
    static std::string Substring(std::string_view text, int32_t start, int32_t length);

    // Array pages: the element count when allocated, and the code of the elements of a
    // last-dimension page (the array code itself for an upper or unallocated page).
    int32_t GetArrayCount() const { return allocated ? SlotCount() : 0; }
    int32_t GetElementType() const;

private:
    static constexpr uint32_t kOwnBuffer = 0xFFFFFFFFu; // borrowedBytes_ of a page on its own buffer

    int32_t* slots_ = nullptr; // the own buffer's cells, or borrowed ones
    SPageDetails* details_ = nullptr;

public:
    CTypeList types; // one type code per typed slot; none for strings and arrays

private:
    uint32_t size_ = 0;
    uint32_t borrowedBytes_ = kOwnBuffer; // bytes of the borrowed cells

public:
    uint32_t kind;
    int32_t refCount;
    int32_t owner; // index into the program image's owner table, -1 for strings and arrays
    // Counts the frees of this entry: an object handed to a library for the page it held
    // then answers only while the entry still holds that page.
    uint32_t generation = 0;
    int32_t dimensionLevel; // array pages: dimensions below this page, 0 for the last; -1 before allocation
    // Some code of `types` is not a value code: only then do release and teardown walk the
    // slots (set with the codes, so a page of values only is released without a walk).
    bool countedSlots;
    bool destructorRun; // structures, strings and arrays
    bool temporary;     // string pages: an intermediate value not yet stored in a variable
    bool allocated;     // array pages

private:
    friend class CMemoryFrameManager;
    // A table entry, free, on the table's `details`.
    CMemoryFrame() = default;
    void Attach(SPageDetails& details) {
        details_ = &details;
        Reset(PAGE_KIND_FREE);
    }
    void ResetFields(uint32_t newKind) {
        kind = newKind;
        refCount = 1;
        owner = -1;
        ClearTypes();
        countedSlots = false;
        details_->constructor = -1;
        details_->destructor = -1;
        destructorRun = false;
        temporary = false;
        dimensionLevel = -1;
        details_->arrayCode = -1;
        details_->elementStruct = -1;
        details_->rank = -1;
        allocated = false;
    }
    void AdoptOwnBuffer() {
        slots_ = details_->buffer.data();
        borrowedBytes_ = kOwnBuffer;
    }
    void AdoptOwnTypes() {
        types.data_ = details_->ownTypes.data();
        types.size_ = static_cast<uint32_t>(details_->ownTypes.size());
    }
    // The capacity for a request that does not fit (out of line: rare once buffers have grown).
    void Grow(uint32_t bytes);
};
static_assert(sizeof(CMemoryFrame) == 64, "a page table entry is one cache line");
