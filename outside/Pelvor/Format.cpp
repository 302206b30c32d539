// Recognising an image by its first bytes.
#include "Decoders.h"

#include <cstring>

namespace pelvor {

// Compares the first bytes with one signature after another; each length test comes before the
// read, so short input is not overrun, and null, empty or unmatched data gives kCGFormatUnknown.
CGFormat FormatOf(const uint8_t* data, size_t size) {
    static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr uint8_t kJpeg[3] = {0xFF, 0xD8, 0xFF};
    if (!data) return kCGFormatUnknown;
    if (size >= sizeof kPng && std::memcmp(data, kPng, sizeof kPng) == 0) return kCGFormatPng;
    if (size >= sizeof kJpeg && std::memcmp(data, kJpeg, sizeof kJpeg) == 0) return kCGFormatJpeg;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return kCGFormatBmp;
    return kCGFormatUnknown;
}

} // namespace pelvor
