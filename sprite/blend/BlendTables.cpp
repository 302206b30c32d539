// BlendTables: building the saturate, multiply and screen tables.
#include "BlendTables.h"

// Fills three byte tables by integer arithmetic; the screen table is read out of the multiply
// table, which must therefore be complete first.
void BuildBlendTables(BlendTables& tables) {
    for (int i = 0; i < 512; ++i)
        tables.SaturateTable[i] = static_cast<uint8_t>(i < 256 ? i : 255);
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j)
            tables.MultiplyTable[256 * i + j] = static_cast<uint8_t>((2 * i * j + 1) / 510);
    // For i = j = 128: 255 - MultiplyTable[256 * 127 + 127] = 255 - 63 = 192.
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j)
            tables.ScreenTable[256 * i + j] =
                static_cast<uint8_t>(255 - tables.MultiplyTable[256 * (255 - i) + (255 - j)]);
}
