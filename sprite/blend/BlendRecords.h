// The records the two-dimensional blend kernels take: sprite colours, draw methods and the
// flag bits of a kernel's selector key.
#pragma once

#include <cstdint>

// A sprite's multiply or add colour. Only the low eight bits of each word count; byte B of
// a pixel pairs with b, G with g, R with r and A with a.
struct SpriteColor {
    int32_t r, g, b, a;
};

enum class DrawMethod : int32_t { Normal = 0, Add = 1, Multiply = 2, Screen = 3 };

inline constexpr int32_t kDrawMethodCount = 4;

// The low five bits of a Blit2DKey; a member's index in the kernel table is
// 32 x draw method + flags.
namespace Blit2DFlag {
inline constexpr uint32_t UseSse2 = 1;        // groups of four pixels with 16-byte operations
inline constexpr uint32_t ColorTransform = 2; // source multiplied by MulColor, then AddColor added
inline constexpr uint32_t AlphaClip = 4;      // the alpha-clipper pixel's alpha is a factor
inline constexpr uint32_t BlendRate = 8;      // the sprite's blend rate is a factor
inline constexpr uint32_t SourceAlpha = 16;   // the (transformed) source alpha is a factor
inline constexpr uint32_t All = 31;
inline constexpr uint32_t Combinations = 32;
} // namespace Blit2DFlag
