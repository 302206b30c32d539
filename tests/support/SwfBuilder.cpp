// SwfBits and SwfBuilder: little-endian fields, bit fields and tag headers of movie files.
#include "SwfBuilder.h"

#include <zlib.h>

#include <algorithm>

// Builds movie files in memory from the bit level up. SwfBits appends bytes and bit fields to one
// buffer, and its calls chain because each returns the object. SwfTagBytes uses it to put a header
// before a tag's body, SwfBuilder gathers such tags, and Body puts the frame rectangle, rate and
// count in front of them. Build and BuildCompressed then add the 8-byte file header, the latter
// after passing the body through zlib.
SwfBits& SwfBits::U8(uint32_t value) {
    Align();
    bytes_.push_back(uint8_t(value));
    return *this;
}

SwfBits& SwfBits::U16(uint32_t value) {
    // Low byte first: 0x1234 is written as 34 12. U32 relies on the same order for its two halves.
    return U8(value).U8(value >> 8);
}

SwfBits& SwfBits::U32(uint32_t value) {
    return U16(value).U16(value >> 16);
}

SwfBits& SwfBits::String(const std::string& text) {
    for (char c : text)
        U8(uint8_t(c));
    return U8(0);
}

SwfBits& SwfBits::Bytes(const std::vector<uint8_t>& bytes) {
    Align();
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

SwfBits& SwfBits::Bits(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        // A new byte is added only when its first bit is needed, so a field ending on a byte
        // boundary leaves no empty byte behind. Bits(5, 3) on an empty buffer gives 0xA0 with bit_
        // at 3.
        if (bit_ == 0) bytes_.push_back(0);
        if ((value >> i) & 1) bytes_.back() |= uint8_t(0x80 >> bit_);
        bit_ = (bit_ + 1) % 8;
    }
    return *this;
}

SwfBits& SwfBits::SignedBits(int32_t value, int count) {
    // The cast keeps the two's complement pattern, and Bits writes its low `count` bits: -1 in 3
    // bits is 111.
    return Bits(uint32_t(value), count);
}

int SignedBitsFor(std::initializer_list<int32_t> values) {
    int bits = 1;
    // Widens until the value lies in [-2^(bits-1), 2^(bits-1)). For {-3, 4}, -3 raises the width
    // to 3 and 4 raises it to 4. The 64-bit shift keeps the limit representable at width 32.
    for (int32_t value : values)
        while (bits < 32 && (value < -(int64_t(1) << (bits - 1)) || value >= (int64_t(1) << (bits - 1))))
            ++bits;
    return bits;
}

SwfBits& SwfBits::Rect(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax, int bits) {
    Align();
    // The default XMax of 6400 needs 14 bits, so the whole RECT takes 5 + 4 * 14 = 61 bits, padded
    // to 8 bytes.
    const int n = bits >= 0 ? bits : SignedBitsFor({xMin, xMax, yMin, yMax});
    Bits(uint32_t(n), 5);
    for (int32_t value : {xMin, xMax, yMin, yMax})
        SignedBits(value, n);
    Align();
    return *this;
}

SwfBits& SwfBits::Matrix(std::optional<std::pair<int32_t, int32_t>> scale,
                         std::optional<std::pair<int32_t, int32_t>> rotate, int32_t translateX,
                         int32_t translateY) {
    Align();
    for (const auto& pair : {scale, rotate}) {
        // The presence bit is written even for an absent pair. With neither pair and no
        // translation the record is 1 + 1 + 5 + 1 + 1 = 9 bits, padded to 2 bytes.
        Bits(pair ? 1 : 0, 1);
        if (!pair) continue;
        const int n = SignedBitsFor({pair->first, pair->second});
        Bits(uint32_t(n), 5).SignedBits(pair->first, n).SignedBits(pair->second, n);
    }
    const int n = SignedBitsFor({translateX, translateY});
    Bits(uint32_t(n), 5).SignedBits(translateX, n).SignedBits(translateY, n);
    Align();
    return *this;
}

SwfBits& SwfBits::ColorTransform(std::optional<std::vector<int32_t>> mult,
                                 std::optional<std::vector<int32_t>> add) {
    Align();
    int n = 1;
    for (const auto& terms : {mult, add})
        if (terms)
            for (int32_t value : *terms)
                n = std::max(n, SignedBitsFor({value}));
    // The flag for the add terms comes before the one for the mult terms, while the terms
    // themselves follow with mult first. Both sets share the one width n.
    Bits(add ? 1 : 0, 1).Bits(mult ? 1 : 0, 1).Bits(uint32_t(n), 4);
    for (const auto& terms : {mult, add})
        if (terms)
            for (int32_t value : *terms)
                SignedBits(value, n);
    Align();
    return *this;
}

std::vector<uint8_t> SwfTagBytes(int code, const std::vector<uint8_t>& body, bool longHeader,
                                 std::optional<uint32_t> length) {
    const uint32_t stated = length.value_or(uint32_t(body.size()));
    SwfBits bits;
    // A length field of 0x3F announces a 32-bit length after it, so 62 is the largest length the
    // short form can state.
    if (longHeader || stated >= 0x3F) {
        bits.U16(uint32_t(code) << 6 | 0x3F).U32(stated);
    } else {
        bits.U16(uint32_t(code) << 6 | stated);
    }
    return bits.Bytes(body).Data();
}

SwfBuilder& SwfBuilder::Tag(int code, const std::vector<uint8_t>& body, bool longHeader,
                            std::optional<uint32_t> length) {
    return Raw(SwfTagBytes(code, body, longHeader, length));
}

SwfBuilder& SwfBuilder::Raw(const std::vector<uint8_t>& bytes) {
    tags_.insert(tags_.end(), bytes.begin(), bytes.end());
    return *this;
}

std::vector<uint8_t> SwfBuilder::Body() const {
    SwfBits bits;
    bits.Rect(XMin, XMax, YMin, YMax).U16(FrameRate).U16(FrameCount).Bytes(tags_);
    return bits.Data();
}

namespace {

std::vector<uint8_t> WithHeader(char signature, uint8_t version, uint32_t fileLength,
                                const std::vector<uint8_t>& body) {
    SwfBits bits;
    bits.U8(uint8_t(signature)).U8('W').U8('S').U8(version).U32(fileLength).Bytes(body);
    return bits.Data();
}

} // namespace

std::vector<uint8_t> SwfBuilder::Build() const {
    const std::vector<uint8_t> body = Body();
    return WithHeader(Signature, Version, FileLength.value_or(uint32_t(8 + body.size())), body);
}

std::vector<uint8_t> SwfBuilder::BuildCompressed() const {
    const std::vector<uint8_t> body = Body();
    // The stated length counts the body before compression, plus the 8 header bytes.
    return WithHeader('C', Version, FileLength.value_or(uint32_t(8 + body.size())), SwfZlib(body));
}

std::vector<uint8_t> SwfZlib(const std::vector<uint8_t>& bytes) {
    // compressBound gives the worst case for the buffer; compress2 then sets size to the bytes
    // really used.
    uLongf size = compressBound(uLong(bytes.size()));
    std::vector<uint8_t> compressed(size);
    compress2(compressed.data(), &size, bytes.data(), uLong(bytes.size()), Z_BEST_COMPRESSION);
    compressed.resize(size);
    return compressed;
}
