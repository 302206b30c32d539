// Where the toolkit's message box puts its text and buttons.
#pragma once

namespace platform::ui {

inline constexpr float kBoxMargin = 16.0f;       // around the text and below the buttons
inline constexpr float kBoxTextWrap = 520.0f;    // the text's widest line
inline constexpr float kBoxMinimumWidth = 240.0f;
inline constexpr float kBoxButtonWidth = 88.0f;  // the buttons sit in one centred row
inline constexpr float kBoxButtonHeight = 26.0f;
inline constexpr float kBoxButtonGap = 8.0f;
inline constexpr float kBoxTextToButtons = 18.0f;

} // namespace platform::ui
