// DrawMethodStates: the device states that draw a sprite by its draw method, as one table.
#pragma once

#include "Direct3D9.h"

#include <cstdint>
#include <span>

// Which of a sprite's looks a table row serves.
namespace BlendCase {
inline constexpr uint8_t SourceAlpha = 1; // the surface has an alpha plane
inline constexpr uint8_t Translucent = 2; // no alpha plane, blend rate other than 255
inline constexpr uint8_t Opaque = 4;      // no alpha plane, blend rate 255
} // namespace BlendCase

uint8_t BlendCaseOf(bool hasAlpha, int32_t rate);

struct StateSetting {
    enum class Target : uint8_t {
        Render,           // a render state
        FirstStage,       // a state of texture stage 0
        FreeStage,        // a state of the first stage the add colour leaves free
        WhiteOnFreeStage, // the set's white texture on that stage (state and value unused)
    };
    Target target;
    uint32_t state;
    uint32_t value;
};

struct DrawMethodRow {
    int32_t method;
    uint8_t cases; // BlendCase bits
    std::span<const StateSetting> settings;
    // The method may have used the stages after the first: they are cleared after its draw.
    bool clearsFreeStages;
};

// The row for the method and look; null for a method without one (nothing is set).
const DrawMethodRow* FindDrawMethodRow(int32_t method, uint8_t blendCase);
