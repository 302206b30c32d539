// Window message numbers and the message record that the host's window procedures take.
#pragma once

#include <cstdint>

// Gives the host the Windows message vocabulary without the Windows headers: message numbers, the
// record that carries them, and helpers that pack and unpack 16-bit halves of a parameter. The
// parameters are 64 bits wide, so lParam can carry a pointer, as it does for the sizing rectangle.
class CWindow;

using WParam = uint64_t;
using LParam = int64_t;
using LResult = int64_t;

namespace wm {

// Apart from CloseRequest, the values in this list equal the Win32 ones, so they must not be
// renumbered.
inline constexpr uint32_t Create = 0x0001;
inline constexpr uint32_t Destroy = 0x0002;
inline constexpr uint32_t Move = 0x0003;
inline constexpr uint32_t Size = 0x0005;
inline constexpr uint32_t Activate = 0x0006;
inline constexpr uint32_t Paint = 0x000F;
inline constexpr uint32_t Close = 0x0010;
inline constexpr uint32_t Quit = 0x0012;
inline constexpr uint32_t GetMinMaxInfo = 0x0024;
inline constexpr uint32_t DisplayChange = 0x007E;
inline constexpr uint32_t NcHitTest = 0x0084;
inline constexpr uint32_t KeyDown = 0x0100;
inline constexpr uint32_t KeyUp = 0x0101;
inline constexpr uint32_t Char = 0x0102;
inline constexpr uint32_t SysKeyDown = 0x0104;
inline constexpr uint32_t SysKeyUp = 0x0105;
inline constexpr uint32_t ImeComposition = 0x010F;
inline constexpr uint32_t Command = 0x0111;
inline constexpr uint32_t SysCommand = 0x0112;
inline constexpr uint32_t Timer = 0x0113;
inline constexpr uint32_t InitMenu = 0x0116;
inline constexpr uint32_t MenuSelect = 0x011F;
inline constexpr uint32_t MouseMove = 0x0200;
inline constexpr uint32_t LButtonDown = 0x0201;
inline constexpr uint32_t LButtonUp = 0x0202;
inline constexpr uint32_t RButtonDown = 0x0204;
inline constexpr uint32_t RButtonUp = 0x0205;
inline constexpr uint32_t MButtonDown = 0x0207;
inline constexpr uint32_t MButtonUp = 0x0208;
inline constexpr uint32_t MouseWheel = 0x020A;
inline constexpr uint32_t Sizing = 0x0214;
inline constexpr uint32_t Moving = 0x0216;
inline constexpr uint32_t ImeNotify = 0x0282;
inline constexpr uint32_t Joy1Move = 0x03A0;
inline constexpr uint32_t Joy1ButtonDown = 0x03B5;
inline constexpr uint32_t Joy1ButtonUp = 0x03B7;
// The host's own: closes a host window without asking.
inline constexpr uint32_t CloseRequest = 0x7FFF;

// WM_ACTIVATE's low word.
inline constexpr uint32_t ActivateInactive = 0;
// Win32 also sends 2 for activation by a click, so compare with ActivateInactive to catch both
// kinds.
inline constexpr uint32_t ActivateActive = 1;
// WM_SIZE's wParam.
inline constexpr uint32_t SizeRestored = 0;
inline constexpr uint32_t SizeMinimized = 1;
// One wheel notch.
inline constexpr int32_t WheelDelta = 120;

} // namespace wm

inline constexpr uint32_t LowWord(uint64_t value) {
    return static_cast<uint32_t>(value & 0xFFFF);
}
inline constexpr uint32_t HighWord(uint64_t value) {
    return static_cast<uint32_t>((value >> 16) & 0xFFFF);
}
// For values that can be negative, such as wheel travel: 0xFF88 gives -120, one notch back, where
// HighWord would give 65416.
inline constexpr int32_t SignedHighWord(uint64_t value) {
    return static_cast<int16_t>(HighWord(value));
}
// Mouse coordinates left of the client area need the sign: 0xFFFB is -5.
inline constexpr int32_t SignedLowWord(uint64_t value) {
    return static_cast<int16_t>(LowWord(value));
}
// Both halves are masked, so a negative low part cannot spill into the high one: -5 and 2 pack to
// 0x2FFFB.
inline constexpr uint64_t MakeLong(uint32_t low, uint32_t high) {
    return (low & 0xFFFF) | ((high & 0xFFFF) << 16);
}

struct Message {
    CWindow* window = nullptr; // null for a message to the thread (WM_QUIT)
    uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

// WM_SIZING's rectangle (lParam points at it): the window's outer edges, changed in place.
struct SizingRect {
    // Width is right minus left and height is bottom minus top.
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// WM_SIZING's wParam: the dragged edge or corner.
namespace sizing_edge {
// A corner's number is the sum of its two edges: TopLeft is 3 + 1, BottomRight is 6 + 2.
inline constexpr uint32_t Left = 1, Right = 2, Top = 3, TopLeft = 4, TopRight = 5, Bottom = 6, BottomLeft = 7,
                          BottomRight = 8;
}
