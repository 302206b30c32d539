// FormatString: bounded formatting that never ends in half a character.
#include "FormatString.h"

#include "Encoding.h"

#include <cstdio>

std::string FormatStringV(const char* format, va_list arguments) {
    char buffer[kFormatBufferSize];
    int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    if (length < 0) return {};
    size_t size = static_cast<size_t>(length);
    if (size < sizeof buffer) return std::string(buffer, size);

    // Cut: find where the last whole character ends.
    size_t end = sizeof buffer - 1;
    size_t i = 0;
    while (i < end) {
        size_t next = platform::IsLeadByte(static_cast<unsigned char>(buffer[i])) ? i + 2 : i + 1;
        if (next > end) break;
        i = next;
    }
    return std::string(buffer, i);
}

std::string FormatString(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatStringV(format, arguments);
    va_end(arguments);
    return text;
}
