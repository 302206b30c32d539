// The menu bar's height: the SDL window is this much taller than its client area while
// the window shows its menu.
#pragma once

namespace platform::ui {

inline constexpr int kMenuBarHeight = 22; // the face's 14 pixels and the bar's padding

} // namespace platform::ui
