// BlendTables: the lookup tables that every kernel of a render layer reads, and their builder.
#pragma once

#include <cstdint>

// About 128 KiB: keep it on the heap or inside a heap object. Built once by BuildBlendTables,
// only read afterwards.
struct BlendTables {
    // entry i = min(i, 255): the saturating add of two bytes.
    uint8_t SaturateTable[512];
    // entry 256 x i + j = (2 x i x j + 1) / 510, the product of two bytes rounded to bytes.
    uint8_t MultiplyTable[65536];
    // entry 256 x i + j = 255 - MultiplyTable[256 x (255 - i) + (255 - j)]: the screen of
    // target byte i and source byte j.
    uint8_t ScreenTable[65536];
};

// Fills the tables in the order saturate, multiply, screen.
void BuildBlendTables(BlendTables& tables);
