// The toolkit's text face: IPA Gothic, found through fontconfig.
#pragma once

#include <string>

namespace platform::ui {

// Pixel height of the toolkit's text.
inline constexpr float kUiFontPixels = 14.0f;

// The file of the Japanese face the toolkit draws with; empty when fontconfig knows no
// face at all. Looked up once per process.
const std::string& UiFontFile();

} // namespace platform::ui

#include <imgui.h>
#include <string_view>

namespace platform::ui {

// The size a UTF-8 text takes in the toolkit's face, wrapped at `wrapWidth` pixels
// (0: no wrapping); for laying out a window before it is opened.
ImVec2 MeasureUiText(std::string_view utf8, float wrapWidth);

} // namespace platform::ui
