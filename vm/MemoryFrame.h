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
};

// A page is addressed by its number in CMemoryFrameManager; the manager creates, counts
// and frees pages, the page itself only knows its own buffer. Spare page objects are
// reused with their buffers, so a buffer never shrinks.
class CMemoryFrame {
public:
    explicit CMemoryFrame(uint32_t kind);
    CMemoryFrame(const CMemoryFrame&) = delete;
    CMemoryFrame& operator=(const CMemoryFrame&) = delete;

    // Makes a spare object a fresh page of `kind`; the buffers keep their capacity.
    // Inline: every call's page is a reused spare.
    void Reset(uint32_t newKind) {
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
        size_ = 0;
        if (kind == PAGE_KIND_STRING) {
            Resize(1);
            Bytes()[0] = 0;
        }
    }

    // The value buffer: text for a string page, 32-bit slots for every other kind.
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(buffer_.data()); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(buffer_.data()); }
    int32_t* Slots() { return buffer_.data(); }
    const int32_t* Slots() const { return buffer_.data(); }
    uint32_t Size() const { return size_; }                                         // bytes in use
    uint32_t Capacity() const { return static_cast<uint32_t>(buffer_.size() * 4); } // bytes held
    int32_t SlotCount() const { return static_cast<int32_t>(size_ / 4); }
    bool HasSlot(int32_t index) const { return index >= 0 && index < SlotCount(); }
    // Size := bytes. A request that does not fit below the capacity grows the capacity by
    // the request, so appending one element at a time rarely reallocates. Contents stay.
    void Resize(uint32_t bytes) {
        if (bytes >= Capacity()) Grow(bytes);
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

    uint32_t kind;
    int32_t refCount;
    int32_t owner;              // index into the program image's owner table, -1 for strings and arrays
    std::vector<int32_t> types; // one type code per typed slot; none for strings and arrays
    int32_t constructor;
    int32_t destructor;
    bool destructorRun;
    bool temporary;         // string pages: an intermediate value not yet stored in a variable
    // Some code of `types` is not a value code: only then do release and teardown walk the
    // slots (set with the codes, so a page of values only is released without a walk).
    bool countedSlots;
    int32_t dimensionLevel; // dimensions below this page, 0 for the last; -1 before allocation
    int32_t arrayCode;
    int32_t elementStruct;
    int32_t rank; // dimensions from this page down
    bool allocated;

private:
    // The capacity for a request that does not fit (out of line: every local page fits
    // the buffer of the spare page it reuses).
    void Grow(uint32_t bytes);

    std::vector<int32_t> buffer_; // whole slots, so the bytes can be read as slots
    uint32_t size_ = 0;
};
