// SwfCursor: the read position over a movie's bytes. Every read is bounded by the end of
// the data; byte reads start at the next whole byte, bit reads take the most significant
// bit of each byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class SwfCursor {
  public:
    void Reset(const uint8_t* data, size_t size);

    // Each is false when the data ends before the value (the position is then undefined
    // until the next MoveTo).
    bool ReadU8(uint8_t& value);
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadString(std::string& value);            // up to a NUL, which is consumed, not stored
    bool ReadBits(int count, uint32_t& value);      // count 0 to 32, unsigned
    bool ReadSignedBits(int count, int32_t& value); // sign-extended from the top bit read
    // The next `count` whole bytes, left in place; the position moves past them.
    bool ReadBytes(uint64_t count, const uint8_t*& bytes);

    size_t Position() const { return position_; }
    // Bytes from the position (at a whole byte) to the end of the data.
    uint64_t Remaining() const;
    bool AtEnd() const { return position_ >= size_; }
    // Moves to a whole byte; a position past the end stops at the end.
    void MoveTo(uint64_t position);
    // Skips the rest of a partly read byte.
    void AlignToByte();

  private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t position_ = 0;
    int bit_ = 0; // bits already taken of the byte at position_
};
