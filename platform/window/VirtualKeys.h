// Virtual-key numbers: the key codes the game and the host's key flags use.
#pragma once

#include <cstdint>

namespace platform::vk {

// Names keys and mouse buttons as compile-time integers in one number space, with the values of
// the Windows virtual-key codes, so a single int32_t can identify either. For digits, letters and
// numpad digits just the first code is named, and the rest are reached by adding an offset. The
// numbering has gaps, so a value between two names need not be a key listed here.
inline constexpr int32_t LButton = 0x01;
inline constexpr int32_t RButton = 0x02;
inline constexpr int32_t MButton = 0x04;
inline constexpr int32_t Back = 0x08;
inline constexpr int32_t Tab = 0x09;
inline constexpr int32_t Clear = 0x0C;
inline constexpr int32_t Return = 0x0D;
inline constexpr int32_t Shift = 0x10;
inline constexpr int32_t Control = 0x11;
inline constexpr int32_t Menu = 0x12; // Alt
inline constexpr int32_t Pause = 0x13;
inline constexpr int32_t Capital = 0x14;
inline constexpr int32_t Escape = 0x1B;
inline constexpr int32_t Space = 0x20;
inline constexpr int32_t Prior = 0x21;
inline constexpr int32_t Next = 0x22;
inline constexpr int32_t End = 0x23;
inline constexpr int32_t Home = 0x24;
inline constexpr int32_t Left = 0x25;
inline constexpr int32_t Up = 0x26;
inline constexpr int32_t Right = 0x27;
inline constexpr int32_t Down = 0x28;
inline constexpr int32_t Snapshot = 0x2C;
inline constexpr int32_t Insert = 0x2D;
inline constexpr int32_t Delete = 0x2E;
// The codes equal the ASCII digits: '7' is 0x30 + 7 = 0x37.
inline constexpr int32_t Digit0 = 0x30;  // '0'..'9' follow
// Matches uppercase ASCII only: 'C' is 0x41 + 2 = 0x43, while a lowercase 'a' (0x61) would read as
// Numpad0 + 1.
inline constexpr int32_t LetterA = 0x41; // 'A'..'Z' follow
inline constexpr int32_t LWin = 0x5B;
inline constexpr int32_t RWin = 0x5C;
inline constexpr int32_t Apps = 0x5D;
inline constexpr int32_t Numpad0 = 0x60; // Numpad0..Numpad9 follow
inline constexpr int32_t Multiply = 0x6A;
inline constexpr int32_t Add = 0x6B;
inline constexpr int32_t Subtract = 0x6D;
inline constexpr int32_t Decimal = 0x6E;
inline constexpr int32_t Divide = 0x6F;
inline constexpr int32_t F1 = 0x70; // F1..F24 follow
// Lies inside the F1 run: 0x70 + 9 = 0x79.
inline constexpr int32_t F10 = 0x79;
inline constexpr int32_t NumLock = 0x90;
inline constexpr int32_t Scroll = 0x91;
inline constexpr int32_t Oem1 = 0xBA;      // ;:
inline constexpr int32_t OemPlus = 0xBB;   // =+
inline constexpr int32_t OemComma = 0xBC;  // ,<
inline constexpr int32_t OemMinus = 0xBD;  // -_
inline constexpr int32_t OemPeriod = 0xBE; // .>
inline constexpr int32_t Oem2 = 0xBF;      // /?
inline constexpr int32_t Oem3 = 0xC0;      // `~
inline constexpr int32_t Oem4 = 0xDB;      // [{
inline constexpr int32_t Oem5 = 0xDC;      // backslash |
inline constexpr int32_t Oem6 = 0xDD;      // ]}
inline constexpr int32_t Oem7 = 0xDE;      // '"
inline constexpr int32_t Oem102 = 0xE2;    // the key beside the left Shift

// One past 255, so an array of this size can be indexed by any code from 0 to 0xFF.
inline constexpr int32_t Count = 256;

} // namespace platform::vk
