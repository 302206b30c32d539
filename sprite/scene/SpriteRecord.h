// SpriteRecord: one numbered sprite of a scene, with its value types.
#pragma once

#include "BlendRecords.h"
#include "IGraph3.h"
#include "ISurfaceFactory.h"
#include "QuadRecords.h"

#include <cstdint>

// A rectangle of a surface or of the screen.
struct SpriteRect {
    int32_t x, y, width, height;
};

// What the drawing code reads of a sprite; the drawing code never changes it. The map that
// holds a record owns its one reference; the record owns one reference to its surface and
// one to its Direct3D plug-in.
struct SpriteRecord {
    SpriteRecord(int32_t spriteNumber, ISurfaceFactory* factory, IGraph3* graphics)
        : surfaceFactory(factory), graph(graphics), number(spriteNumber) {}

    int32_t refCount = 1;
    ISurfaceFactory* surfaceFactory; // borrowed, for copy-on-write only
    IGraph3* graph;                  // borrowed, for copy-on-write only
    ISurface* surface = nullptr;
    // Cached from the surface whenever it is set.
    bool hasPixel = false;
    bool hasAlpha = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t number;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t rate = 255; // 255 opaque, 0 or less not drawn
    SpriteColor mulColor{255, 255, 255, 255};
    SpriteColor addColor{0, 0, 0, 0};
    bool show = true;
    int32_t drawMethod = 0; // a DrawMethod; any other value is kept as given
    bool custom = false;
    bool suspended = false;
    int32_t transformMode = 0; // 1: drawn as a transformed quad
    // Corners top-left, top-right, bottom-left, bottom-right.
    SpriteVertex vertices[4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    TexCoord texCoords[4] = {};
    int32_t filterType = 1;    // 1 bilinear, anything else nearest
    SpriteRect surfaceArea{};  // width and height both 0 or less: the whole surface
    int32_t alphaClipper = -1; // the sprite whose alpha masks this one; -1 none
    IInterface* d3dPlugin = nullptr;
};
