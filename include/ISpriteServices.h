// The sprite engine's objects that other libraries reach through the draw plug-in manager:
// the sprite-number-to-surface lookup and the invalidate-rectangle sink.
#pragma once

#include "ISurface.h"

// {631954D8-253C-4CD6-88B2-3AAB75923B64} and {2398ED25-3BEC-4985-A8CA-DD8349754726}: the
// lookup, filed under both.
inline constexpr GUID IID_IChangeNumToISurface = {
    0x631954D8, 0x253C, 0x4CD6, {0x88, 0xB2, 0x3A, 0xAB, 0x75, 0x92, 0x3B, 0x64}};
inline constexpr GUID IID_IChangeNumToISurface2 = {
    0x2398ED25, 0x3BEC, 0x4985, {0xA8, 0xCA, 0xDD, 0x83, 0x49, 0x75, 0x47, 0x26}};
// {1C225D59-DA0D-438B-8481-0DA06A4D89E6}
inline constexpr GUID IID_IAddInvalidateRect = {
    0x1C225D59, 0xDA0D, 0x438B, {0x84, 0x81, 0x0D, 0xA0, 0x6A, 0x4D, 0x89, 0xE6}};

// Borrowed from the registry; no reference is added to the surfaces answered.
class IChangeNumToISurface {
  public:
    // The sprite's surface made private to it (copy-on-write), for writing; null with the
    // engine's message for a number that has no surface.
    virtual ISurface* Change(int32_t spriteNumber) = 0;
};

class IChangeNumToISurface2 : public IChangeNumToISurface {
  public:
    // The sprite's surface as it is, possibly shared, for reading; null as Change.
    virtual ISurface* ChangeConst(int32_t spriteNumber) = 0;
};

// Takes a rectangle to redraw; the engine presents the whole main surface every frame, so
// nothing needs remembering.
class IAddInvalidateRect {
  public:
    virtual void Add(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) = 0;
};
