// VMStack: the fixed 256-entry stacks of the call machinery, and their save form.
#pragma once

#include <cstdint>

class CByteReader;
class CByteWriter;

class VMStack {
public:
    static constexpr int32_t kCapacity = 256;

    // False when the stack is full (or, for Pop, empty); nothing changes then.
    // Inline: each call and return pushes and pops several of these stacks.
    bool Push(int32_t value) {
        if (count_ >= kCapacity) return false;
        entries_[count_++] = value;
        return true;
    }
    bool Pop(int32_t& value) {
        if (count_ == 0) return false;
        value = entries_[--count_];
        return true;
    }
    // The top entry; only meaningful when the stack is not empty.
    int32_t Top() const { return entries_[count_ - 1]; }
    bool IsEmpty() const { return count_ == 0; }
    int32_t Count() const { return count_; }
    int32_t operator[](int32_t index) const { return entries_[index]; }
    void Clear() { count_ = 0; }

    // `other` receives the used entries in order.
    void CopyTo(VMStack& other) const;
    // The count, then the entries, as 32-bit little-endian values.
    bool Write(CByteWriter& writer) const;
    // The form Write makes. False for short data or more than 256 entries; the stack is
    // changed only when the read succeeds.
    bool Read(CByteReader& reader);

private:
    int32_t entries_[kCapacity] = {};
    int32_t count_ = 0;
};
