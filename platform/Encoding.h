// Text conversion between the system's code page 932 bytes and UTF-8 at the edges.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Code page 932 -> UTF-8. Bytes that do not convert become U+FFFD; never fails.
std::string Cp932ToUtf8(std::string_view cp932);

// UTF-8 -> code page 932. Characters without a CP932 form become '?'; never fails.
std::string Utf8ToCp932(std::string_view utf8);

// UTF-8 -> code page 932 for text that comes in from outside: malformed sequences and
// characters without a CP932 form are dropped, so only whole characters come out. The
// result replaces `cp932`'s content (its buffer is reused: text comes in many small pieces).
void Utf8ToCp932Dropping(std::string_view utf8, std::string& cp932);

// True when `c` starts a two-byte Shift-JIS character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Bytes of the CP932 character at `offset`: 2 for a lead byte with a byte after it, else 1
// (a lead byte at the very end stands alone). Scanning by this never takes a trail byte
// (which may be 0x5C, a backslash) for a character of its own.
constexpr size_t Cp932CharacterLength(std::string_view text, size_t offset) {
    return IsLeadByte(static_cast<unsigned char>(text[offset])) && offset + 1 < text.size() ? 2 : 1;
}

// The CP932 form of one of the system's own texts, written as a UTF-8 literal in the
// sources. Converted on first use and kept for the life of the process (keyed by the
// literal's address), so the pointer can be handed around freely.
const char* SystemText(const char* utf8Literal);

} // namespace platform
