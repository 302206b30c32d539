// The constructors of the window backends, for the table in WindowBackend.cpp.
#pragma once

#include "WindowBackend.h"

namespace platform {

std::unique_ptr<WindowBackend> CreateSdlWindowBackend();
std::unique_ptr<WindowBackend> CreateHeadlessWindowBackend();

} // namespace platform
