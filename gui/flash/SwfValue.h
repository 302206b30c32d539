// SwfValue: one value of an ActionPush record, also the value type of the player's stack.
#pragma once

#include <cstdint>
#include <string>

struct SwfValue {
    enum : int32_t { kString = 0, kInteger = 7, kConstantIndex = 8 };

    int32_t Type = kString;
    std::string Text;           // Type kString
    uint16_t ConstantIndex = 0; // Type kConstantIndex
    int32_t Integer = 0;        // Type kInteger
};
