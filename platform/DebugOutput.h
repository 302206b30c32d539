// Developer output: one line of CP932 text to stderr (converted to UTF-8).
#pragma once

namespace platform {

void DebugOutput(const char* cp932Text);

} // namespace platform
