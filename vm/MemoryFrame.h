// One page of the VM's memory: its value buffer, typed slots and the fields of its kind.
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

// The type codes of a page's typed slots: owned, or borrowed from the program image (a
// local page reads its function's own list, so a call copies no codes). Changing a
// borrowed list makes it owned first.
class CTypeList {
public:
    size_t size() const { return size_; }
    int32_t operator[](size_t index) const { return data_[index]; }
    const int32_t* begin() const { return data_; }
    const int32_t* end() const { return data_ + size_; }
    void clear() {
        own_.clear();
        data_ = own_.data();
        size_ = 0;
    }
    void push_back(int32_t code) {
        if (data_ != own_.data()) own_.assign(begin(), end());
        own_.push_back(code);
        data_ = own_.data();
        size_ = own_.size();
    }
    // The list becomes `count` own codes, code(i) the one at i.
    template <class Code> void Assign(size_t count, Code code) {
        own_.resize(count);
        for (size_t index = 0; index < count; ++index) own_[index] = code(index);
        data_ = own_.data();
        size_ = count;
    }
    // The list stays the image's; it must outlive the page's use of it.
    void Borrow(const std::vector<int32_t>& codes) { Borrow(codes.data(), codes.size()); }
    void Borrow(const int32_t* codes, size_t count) {
        data_ = codes;
        size_ = count;
    }

private:
    const int32_t* data_ = nullptr;
    size_t size_ = 0;
    std::vector<int32_t> own_;
};

// An entry of the page table. The table keeps its entries in place (they never move, so a
// cached frame pointer stays valid while its page lives), and the entry of a free number
// has kind PAGE_KIND_FREE. The fields every page has come first (kind, count, owner, slots,
// types), the fields of particular kinds after them. The manager creates, counts and frees
// pages; the page itself only knows its own buffer.
//
// Slots are the page's own buffer or cells borrowed from the call frames' slot arena (the
// local page of a running call, see CSlotArena); OwnSlots copies borrowed cells into an own
// buffer, and growing beyond them does so first. Own buffers of freed pages wait in the
// table's spare pool and are reused, so a buffer never shrinks.
//
// An entry is three cache lines, aligned to them.
class alignas(64) CMemoryFrame {
public:
    CMemoryFrame() : CMemoryFrame(PAGE_KIND_FREE) {}
    explicit CMemoryFrame(uint32_t kind);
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
    // kinds are those every free entry has. Inline: every call makes one.
    [[gnu::always_inline]] void ResetBorrowed(uint32_t newKind, int32_t* cells, uint32_t count) {
        kind = newKind;
        refCount = 1;
        owner = -1;
        countedSlots = false;
        if (count == 0) {
            AdoptOwnBuffer();
            size_ = 0;
            return;
        }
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
    bool BorrowsSlots() const { return borrowedBytes_ != 0; }
    // Borrowed cells are copied into an own buffer (before the arena takes them back).
    void OwnSlots();
    // The own buffer, for the spare pool.
    std::vector<int32_t> TakeBuffer() {
        std::vector<int32_t> buffer;
        buffer.swap(buffer_);
        AdoptOwnBuffer();
        return buffer;
    }
    void GiveBuffer(std::vector<int32_t>&& buffer) {
        buffer_ = std::move(buffer);
        AdoptOwnBuffer();
    }

    // The value buffer: text for a string page, 32-bit slots for every other kind.
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(slots_); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(slots_); }
    int32_t* Slots() { return slots_; }
    const int32_t* Slots() const { return slots_; }
    uint32_t Size() const { return size_; } // bytes in use
    uint32_t Capacity() const {             // bytes held
        return borrowedBytes_ != 0 ? borrowedBytes_ : static_cast<uint32_t>(buffer_.size() * 4);
    }
    int32_t SlotCount() const { return static_cast<int32_t>(size_ / 4); }
    bool HasSlot(int32_t index) const { return index >= 0 && index < SlotCount(); }
    // Size := bytes. A request that does not fit below the capacity grows the capacity by
    // the request, so appending one element at a time rarely reallocates. Contents stay.
    // Borrowed cells are never outgrown in place: a request beyond them moves them first.
    void Resize(uint32_t bytes) {
        if (borrowedBytes_ != 0 ? bytes > borrowedBytes_ : bytes >= Capacity()) Grow(bytes);
        size_ = bytes;
    }
    // Exchanges the used bytes of two pages; type codes, owners and shapes stay put.
    void SwapValues(CMemoryFrame& other);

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

    // The fields a call and its return touch come first, with the slots (private, below),
    // so that they share the entry's first cache line: deep recursion keeps one line per
    // frame in the cache instead of two or three.
    uint32_t kind;
    int32_t refCount;
    int32_t owner; // index into the program image's owner table, -1 for strings and arrays
    // Counts the frees of this entry: an object handed to a library for the page it held
    // then answers only while the entry still holds that page.
    uint32_t generation = 0;
    // Some code of `types` is not a value code: only then do release and teardown walk the
    // slots (set with the codes, so a page of values only is released without a walk).
    bool countedSlots;
    bool destructorRun; // structures, strings and arrays
    bool temporary;     // string pages: an intermediate value not yet stored in a variable
    bool allocated;     // array pages

private:
    uint32_t size_ = 0;
    uint32_t borrowedBytes_ = 0; // bytes of the borrowed cells; 0 when the slots are buffer_'s
    int32_t* slots_ = nullptr;   // buffer_'s cells, or borrowed ones

public:
    CTypeList types; // one type code per typed slot; none for strings and arrays
    // Structures, strings and arrays.
    int32_t constructor;
    int32_t destructor;
    // Array pages.
    int32_t dimensionLevel; // dimensions below this page, 0 for the last; -1 before allocation
    int32_t arrayCode;
    int32_t elementStruct;
    int32_t rank; // dimensions from this page down

private:
    [[gnu::always_inline]] void ResetFields(uint32_t newKind) {
        kind = newKind;
        refCount = 1;
        owner = -1;
        types.clear();
        countedSlots = false;
        constructor = -1;
        destructor = -1;
        destructorRun = false;
        temporary = false;
        dimensionLevel = -1;
        arrayCode = -1;
        elementStruct = -1;
        rank = -1;
        allocated = false;
    }
    void AdoptOwnBuffer() {
        slots_ = buffer_.data();
        borrowedBytes_ = 0;
    }
    // The capacity for a request that does not fit (out of line: rare once buffers have grown).
    void Grow(uint32_t bytes);

    std::vector<int32_t> buffer_; // whole slots, so the bytes can be read as slots
    // A line no field uses: at a stride of two lines the entries' first lines would all
    // fall into half of the cache's sets, and the frames of a deep recursion would push
    // each other out.
    char spreadLine_[64];
};
