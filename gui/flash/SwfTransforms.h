// SwfMatrix and SwfColorTransform: the placement matrix and colour transform records, as stored.
#pragma once

#include <cstdint>

struct SwfMatrix {
    bool HasScale = false;
    int32_t ScaleX = 0, ScaleY = 0; // 16.16 fixed
    bool HasRotate = false;
    int32_t RotateSkew0 = 0, RotateSkew1 = 0; // 16.16 fixed
    int32_t TranslateX = 0, TranslateY = 0;   // twips
};

// Multipliers are 8.8 fixed (256 = 1.0); add terms are plain colour steps.
struct SwfColorTransform {
    bool HasMult = false;
    int32_t RMult = 0, GMult = 0, BMult = 0, AMult = 0;
    bool HasAdd = false;
    int32_t RAdd = 0, GAdd = 0, BAdd = 0, AAdd = 0;
};

// A 16.16 signed fixed value as float: whole part plus fraction of the magnitude, with the sign.
float FixedToFloat(int32_t value);
