// What the test plug-ins share: the name each copy takes from its own file, the trace
// lines it writes, and counters that outlive every unload of the library.
#pragma once

#include "TraceLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace plugin_test {

// The library's file name without its folder and without ".ykb": a copy of a plug-in is
// named by the test that made it. A plain buffer, so that nothing pins the library.
inline const char* Name() {
    static char name[128];
    if (name[0]) return name;
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&Name), &info) || !info.dli_fname) return "?";
    const char* base = std::strrchr(info.dli_fname, '/');
    std::snprintf(name, sizeof name, "%s", base ? base + 1 : info.dli_fname);
    if (char* dot = std::strrchr(name, '.')) *dot = '\0';
    return name;
}

// "<name> <what>" appended to HOST_PLUGIN_TRACE.
inline void Trace(const char* what) {
    AppendTraceLine("HOST_PLUGIN_TRACE", "%s %s", Name(), what);
}

// The value of HOST_PLUGIN_<what>_<name>, raised by one: kept in the environment, which
// outlives every load of this library. The first call answers 1.
inline int NextCount(const char* what) {
    char variable[192];
    std::snprintf(variable, sizeof variable, "HOST_PLUGIN_%s_%s", what, Name());
    const char* now = std::getenv(variable);
    const int next = (now ? std::atoi(now) : 0) + 1;
    char text[16];
    std::snprintf(text, sizeof text, "%d", next);
    setenv(variable, text, 1);
    return next;
}

} // namespace plugin_test
