// BlendTables: building the saturate, multiply and screen tables.
#include "BlendTables.h"

BlendTables::BlendTables() {
    for (int i = 0; i < 512; ++i)
        SaturateTable[i] = static_cast<uint8_t>(i < 256 ? i : 255);
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j)
            MultiplyTable[256 * i + j] = static_cast<uint8_t>((2 * i * j + 1) / 510);
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j)
            ScreenTable[256 * i + j] = static_cast<uint8_t>(255 - MultiplyTable[256 * (255 - i) + (255 - j)]);
}
