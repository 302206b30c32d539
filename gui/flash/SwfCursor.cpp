// SwfCursor: bounded little-endian and bit reads.
#include "SwfCursor.h"

// Null data forces the size to 0, so later reads fail on their bounds instead of touching the
// pointer.
void SwfCursor::Reset(const uint8_t* data, size_t size) {
    data_ = data;
    size_ = data ? size : 0;
    position_ = 0;
    bit_ = 0;
}

void SwfCursor::AlignToByte() {
    if (bit_ == 0) return;
    ++position_;
    bit_ = 0;
}

// A partly read byte no longer counts: with size 10, position 4 and 3 bits taken, 5 bytes remain.
uint64_t SwfCursor::Remaining() const {
    const size_t start = position_ + (bit_ != 0 ? 1 : 0);
    return start < size_ ? size_ - start : 0;
}

void SwfCursor::MoveTo(uint64_t position) {
    position_ = position < size_ ? static_cast<size_t>(position) : size_;
    bit_ = 0;
}

bool SwfCursor::ReadBytes(uint64_t count, const uint8_t*& bytes) {
    AlignToByte();
    // Comparing with what remains, not adding to the position, keeps a huge count from wrapping
    // past the check.
    if (count > Remaining()) return false;
    // This points into the cursor's buffer and is good only as long as that buffer lives.
    bytes = data_ + position_;
    position_ += static_cast<size_t>(count);
    return true;
}

bool SwfCursor::ReadU8(uint8_t& value) {
    const uint8_t* bytes = nullptr;
    if (!ReadBytes(1, bytes)) return false;
    value = bytes[0];
    return true;
}

bool SwfCursor::ReadU16(uint16_t& value) {
    const uint8_t* bytes = nullptr;
    if (!ReadBytes(2, bytes)) return false;
    value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

bool SwfCursor::ReadU32(uint32_t& value) {
    const uint8_t* bytes = nullptr;
    if (!ReadBytes(4, bytes)) return false;
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would
    // overflow at << 24.
    value =
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

bool SwfCursor::ReadString(std::string& value) {
    AlignToByte();
    value.clear();
    // Without a NUL before the end the result is false and `value` stays empty.
    for (size_t at = position_; at < size_; ++at) {
        if (data_[at] == 0) {
            value.assign(reinterpret_cast<const char*>(data_ + position_), at - position_);
            position_ = at + 1;
            return true;
        }
    }
    return false;
}

bool SwfCursor::ReadBits(int count, uint32_t& value) {
    // A count of 0 is valid, reads nothing and gives 0.
    if (count < 0 || count > 32) return false;
    uint64_t bits = 0;
    for (int i = 0; i < count; ++i) {
        if (position_ >= size_) return false;
        // Takes bits from the top down: the first 3 bits of 0xA0 are 101, giving 5.
        bits = bits << 1 | ((data_[position_] >> (7 - bit_)) & 1);
        if (++bit_ == 8) {
            ++position_;
            bit_ = 0;
        }
    }
    value = static_cast<uint32_t>(bits);
    return true;
}

bool SwfCursor::ReadSignedBits(int count, int32_t& value) {
    uint32_t bits = 0;
    if (!ReadBits(count, bits)) return false;
    // Fills the bits above a set sign bit: 5 bits 11110 (30) become 0xFFFFFFFE, or -2. A count of
    // 32 is left out because its sign is already in place and shifting by 32 is undefined.
    if (count > 0 && count < 32 && (bits >> (count - 1)) & 1) bits |= ~uint32_t(0) << count;
    value = static_cast<int32_t>(bits);
    return true;
}
