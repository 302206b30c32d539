// Text conversion between the system's code page 932 bytes and UTF-8 at the edges.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Code page 932 -> UTF-8. Bytes that do not convert become U+FFFD; never fails.
std::string Cp932ToUtf8(std::string_view cp932);

// UTF-8 -> code page 932. Characters without a CP932 form become '?'; never fails.
std::string Utf8ToCp932(std::string_view utf8);

// True when `c` starts a two-byte Shift-JIS character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

} // namespace platform

namespace platform {

// The CP932 form of one of the system's own texts, written as a UTF-8 literal in the
// sources. Converted on first use and kept for the life of the process (keyed by the
// literal's address), so the pointer can be handed around freely.
const char* SystemText(const char* utf8Literal);

} // namespace platform
