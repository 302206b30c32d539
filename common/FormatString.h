// printf-style formatting into the system's 16384-byte message buffer.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

inline constexpr size_t kFormatBufferSize = 16384;

// At most kFormatBufferSize - 1 bytes: a longer result is cut there, and a two-byte
// character that the cut would split is dropped whole.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));
