// Conversion between the system's paths (CP932, backslashes) and Linux paths (UTF-8, slashes).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// System path -> Linux path: CP932 -> UTF-8, '\' -> '/'. When the exact path does not
// exist, each component is looked up case-insensitively (ASCII letters) in its parent
// folder; of several matches the smallest name (byte order) is taken. Components that
// match nothing are kept as written, so the result also names files about to be created.
std::string ToHostPath(std::string_view systemPath);

// Linux path -> system path: UTF-8 -> CP932, '/' -> '\'.
std::string ToSystemPath(std::string_view hostPath);

// Position of the last separator ('\' or '/') of a system path, or npos. Scans CP932
// characters whole, so a trail byte 0x5C is never taken for a separator.
size_t FindLastSeparator(std::string_view systemPath);

} // namespace platform
