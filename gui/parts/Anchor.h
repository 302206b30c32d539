// The anchor grid: where a sprite's top-left corner goes for each OriginPosMode.
#pragma once

#include <cstdint>

// Modes 1..9 read as a 3 x 3 grid, top left to bottom right; any other mode acts as 1.
constexpr int32_t AnchorOffsetX(int32_t width, int32_t mode) {
    if (mode == 2 || mode == 5 || mode == 8) return width / -2;
    if (mode == 3 || mode == 6 || mode == 9) return -width;
    return 0;
}
constexpr int32_t AnchorOffsetY(int32_t height, int32_t mode) {
    if (mode == 4 || mode == 5 || mode == 6) return height / -2;
    if (mode == 7 || mode == 8 || mode == 9) return -height;
    return 0;
}
constexpr float AnchorOffsetXFloat(float width, int32_t mode) {
    if (mode == 2 || mode == 5 || mode == 8) return -width * 0.5f;
    if (mode == 3 || mode == 6 || mode == 9) return -width;
    return 0.0f;
}
constexpr float AnchorOffsetYFloat(float height, int32_t mode) {
    if (mode == 4 || mode == 5 || mode == 6) return -height * 0.5f;
    if (mode == 7 || mode == 8 || mode == 9) return -height;
    return 0.0f;
}
