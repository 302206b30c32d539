// TextSpriteModel: the picture of a text sprite whose character comes from a font library,
// written out from the text-sprite rules for the tests (no text code of the engine).
#pragma once

#include "FrameReference.h"

#include <string>
#include <vector>

struct TextSpriteLook {
    int32_t size = 16;
    uint8_t r = 255, g = 255, b = 255;
    float bold = 0; // edges are not modelled
};

// `rows`: the glyph at four times the size, top row first, '#' for ink; none when the
// library has no glyph for the character, which then shows as stripes over a cell of
// `cellWidth` (the character's width without a glyph).
ModelImage TextSpriteImage(const std::vector<std::string>* rows, int32_t cellWidth,
                           const TextSpriteLook& look);
