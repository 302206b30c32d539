// ASCII-only case folding: names are matched the way the system's file names are,
// without touching bytes of two-byte characters or following the C locale.
#pragma once

#include <string_view>

namespace platform {

constexpr char ToLowerAsciiChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToLowerAsciiChar(a[i]) != ToLowerAsciiChar(b[i])) return false;
    return true;
}

} // namespace platform
