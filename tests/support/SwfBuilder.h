// Test helper: writes movie files of the subset the Flash reader understands, field by
// field, so that any length, count or flag can be set wrong on purpose.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Bytes and bit fields in file order: byte writes start at the next whole byte, bit
// fields fill each byte from its most significant bit.
class SwfBits {
  public:
    SwfBits& U8(uint32_t value);
    SwfBits& U16(uint32_t value);
    SwfBits& U32(uint32_t value);
    SwfBits& String(const std::string& text); // with its NUL
    SwfBits& Bytes(const std::vector<uint8_t>& bytes);
    SwfBits& Bits(uint32_t value, int count);
    SwfBits& SignedBits(int32_t value, int count);
    // A RECT with the smallest field width that holds the four values (or `bits` when given).
    SwfBits& Rect(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax, int bits = -1);
    // A MATRIX; scale and rotate only when given.
    SwfBits& Matrix(std::optional<std::pair<int32_t, int32_t>> scale,
                    std::optional<std::pair<int32_t, int32_t>> rotate, int32_t translateX,
                    int32_t translateY);
    // A CXFORMWITHALPHA; each set of four terms only when given.
    SwfBits& ColorTransform(std::optional<std::vector<int32_t>> mult,
                            std::optional<std::vector<int32_t>> add);
    const std::vector<uint8_t>& Data() const { return bytes_; }

  private:
    void Align() { bit_ = 0; }
    std::vector<uint8_t> bytes_;
    int bit_ = 0; // bits used of the last byte; 0 when it is whole
};

// The smallest signed field width that holds every value.
int SignedBitsFor(std::initializer_list<int32_t> values);

class SwfBuilder {
  public:
    char Signature = 'F';
    uint8_t Version = 10;
    std::optional<uint32_t> FileLength;                   // the true length when not set
    int32_t XMin = 0, XMax = 6400, YMin = 0, YMax = 4800; // twips
    uint16_t FrameRate = 12 * 256;
    uint16_t FrameCount = 1;

    // Appends a tag; the long header is used when asked or when the body needs it;
    // `length` replaces the body's true length in the header.
    SwfBuilder& Tag(int code, const std::vector<uint8_t>& body = {}, bool longHeader = false,
                    std::optional<uint32_t> length = {});
    SwfBuilder& Raw(const std::vector<uint8_t>& bytes); // bytes after the tags so far

    // The plain file ("FWS" unless Signature says otherwise).
    std::vector<uint8_t> Build() const;
    // The "CWS" file: the same body after the header as one zlib stream.
    std::vector<uint8_t> BuildCompressed() const;

    // The header's RECT, rates and the tags, as they follow the 8-byte header.
    std::vector<uint8_t> Body() const;

  private:
    std::vector<uint8_t> tags_;
};

// A tag header and body as it appears in a file or inside a DefineSprite.
std::vector<uint8_t> SwfTagBytes(int code, const std::vector<uint8_t>& body, bool longHeader = false,
                                 std::optional<uint32_t> length = {});

// One zlib stream of the bytes.
std::vector<uint8_t> SwfZlib(const std::vector<uint8_t>& bytes);
