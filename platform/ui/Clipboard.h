// The clipboard: the desktop's through SDL, or while headless one of the process's own,
// so that a copy can be checked without a display.
#pragma once

#include <string>
#include <string_view>

namespace platform::ui {

// Replaces the clipboard's text (UTF-8); false when the desktop refused it.
bool SetClipboardText(std::string_view utf8);
// The clipboard's text; empty when it holds none.
std::string ClipboardText();

} // namespace platform::ui
