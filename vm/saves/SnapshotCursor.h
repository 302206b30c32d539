// CSnapshotCursor: bounded reads over a snapshot's bytes, inline, for the reader's many small fields.
#pragma once

#include "LittleEndian.h"

#include <cstdint>
#include <cstring>
#include <string_view>

// Each read is false, moving nothing, when the bytes end before what it needs.
class CSnapshotCursor {
  public:
    CSnapshotCursor(const uint8_t* begin, const uint8_t* end) : at_(begin), end_(end) {}

    size_t Remaining() const { return static_cast<size_t>(end_ - at_); }
    bool Int32(int32_t& value) {
        // Compared as addresses: the sum is then the next position too.
        const uintptr_t next = reinterpret_cast<uintptr_t>(at_) + 4;
        if (next > reinterpret_cast<uintptr_t>(end_)) return false;
        value = ReadLittleEndian32(at_);
        at_ = reinterpret_cast<const uint8_t*>(next);
        return true;
    }
    bool UInt32(uint32_t& value) {
        int32_t bits;
        if (!Int32(bits)) return false;
        value = static_cast<uint32_t>(bits);
        return true;
    }
    // The bytes up to the next NUL, which must be there; the cursor moves past the NUL.
    bool String(std::string_view& text) {
        // Most names a page saves are empty (no constructor, no element structure).
        if (at_ != end_ && *at_ == 0) {
            text = {};
            ++at_;
            return true;
        }
        const void* nul = std::memchr(at_, 0, Remaining());
        if (!nul) return false;
        const uint8_t* stop = static_cast<const uint8_t*>(nul);
        text = std::string_view(reinterpret_cast<const char*>(at_), static_cast<size_t>(stop - at_));
        at_ = stop + 1;
        return true;
    }
    // True, the cursor moved past them, when the bytes ahead are `text` and a NUL.
    bool Skip(std::string_view text) {
        if (Remaining() <= text.size() || at_[text.size()] != 0 || std::memcmp(at_, text.data(), text.size()) != 0)
            return false;
        at_ += text.size() + 1;
        return true;
    }
    // A count of `unit`-byte items, checked against what remains, and where they lie.
    bool Block(size_t unit, const uint8_t*& items, int32_t& count) {
        uint32_t read;
        if (!UInt32(read) || read > Remaining() / unit) return false;
        items = at_;
        count = static_cast<int32_t>(read);
        at_ += read * unit;
        return true;
    }

  private:
    const uint8_t* at_;
    const uint8_t* end_;
};
