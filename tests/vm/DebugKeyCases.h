// The key table of the debugger interfaces: the code file's key and the debug file's, and
// what each pair gives.
#pragma once

#include <cstdint>
#include <optional>

struct SKeyCase {
    const char* name;
    std::optional<uint32_t> codeKey;
    std::optional<uint32_t> debugKey; // none: no debug file
    bool handedOut;                   // the debugger interfaces are answered
    bool debugMode;
};

inline constexpr SKeyCase kKeyCases[] = {
    {"no key, no debug file", std::nullopt, std::nullopt, true, false},
    {"a key, no debug file", 5, std::nullopt, false, false},
    {"equal keys", 5, 5, true, true},
    {"different keys", 5, 6, false, false},
};
