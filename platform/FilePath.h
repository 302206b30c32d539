// Conversion between the system's paths (CP932, backslashes) and Linux paths (UTF-8, slashes).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// System path -> Linux path: CP932 -> UTF-8, '\' -> '/'. When the exact path does not
// exist, each component is looked up case-insensitively (ASCII letters) in its parent
// folder; the first match is taken. Components that match nothing are kept as written,
// so the result also names files that are about to be created.
std::string ToHostPath(std::string_view systemPath);

// Linux path -> system path: UTF-8 -> CP932, '/' -> '\'.
std::string ToSystemPath(std::string_view hostPath);

} // namespace platform
