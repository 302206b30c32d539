// IGraph3: the graphics operations library's rectangle fills, copies, tints and scaling.
#pragma once

#include "ISurface.h"
#include "SlotGap.h"

// {CE5621DE-42AE-4681-8498-92933441D5BB}
inline constexpr GUID IID_IGraph3 = {
    0xCE5621DE, 0x42AE, 0x4681, {0x84, 0x98, 0x92, 0x93, 0x34, 0x41, 0xD5, 0xBB}};

// Callers reach these operations by slot number; the layers below keep each at its slot.
// Every operation works on 32-bit surfaces only (others are left alone), clips its
// rectangle to the destination and, where there is one, to the source, and reads a
// surface's alpha (byte 3) only when HasAlpha is true (255 otherwise). Colour arguments
// count with their low eight bits.
class IGraph3Init : public IInterface {
  public:
    virtual bool Init() = 0; // slot 2
};

class IGraph3Tint : public SlotGap<IGraph3Init, 3, 9> {
  public:
    // Slot 12: each destination colour byte moves toward (r, g, b) by the alpha of the
    // matching source pixel: 0 keeps the destination, 255 gives the colour.
    virtual void BlendColorByAlpha(ISurface* destination, int32_t dx, int32_t dy, ISurface* source,
                                   int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t r,
                                   int32_t g, int32_t b) = 0;
};

class IGraph3Fill : public SlotGap<IGraph3Tint, 13, 8> {
  public:
    // Slot 21: the colour bytes of the rectangle become (r, g, b); alpha is kept.
    virtual void FillColor(ISurface* destination, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t r, int32_t g, int32_t b) = 0;
    // Slot 22: the alpha bytes of the rectangle become a (a surface without alpha keeps 255).
    virtual void FillAlpha(ISurface* destination, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t a) = 0;
};

// The copies of the GUI engine's processed CG kinds: each kind is a colour pass followed
// by an alpha pass; here both kinds give a plain copy of the source's planes.
class IGraph3PlaneCopy : public SlotGap<IGraph3Fill, 23, 42> {
  public:
    virtual void CopyColor(ISurface* destination, int32_t dx, int32_t dy, ISurface* source, int32_t sx,
                           int32_t sy, int32_t width, int32_t height) = 0; // slot 65
    virtual void CopyColorOfSecondKind(ISurface* destination, int32_t dx, int32_t dy, ISurface* source,
                                       int32_t sx, int32_t sy, int32_t width, int32_t height) = 0; // slot 66
    virtual void CopyAlpha(ISurface* destination, int32_t dx, int32_t dy, ISurface* source, int32_t sx,
                           int32_t sy, int32_t width, int32_t height) = 0; // slot 67
    virtual void CopyAlphaOfSecondKind(ISurface* destination, int32_t dx, int32_t dy, ISurface* source,
                                       int32_t sx, int32_t sy, int32_t width, int32_t height) = 0; // slot 68
};

class IGraph3Copy : public SlotGap<IGraph3PlaneCopy, 69, 8> {
  public:
    // Slot 77: colour bytes where both surfaces have colour, alpha bytes where both have
    // alpha; a destination without alpha gets 255.
    virtual void Copy(ISurface* destination, int32_t dx, int32_t dy, ISurface* source, int32_t sx, int32_t sy,
                      int32_t width, int32_t height) = 0;
    // Slot 78: colour bytes become (r, g, b) and alpha bytes a.
    virtual void FillColorAndAlpha(ISurface* destination, int32_t x, int32_t y, int32_t width, int32_t height,
                                   int32_t r, int32_t g, int32_t b, int32_t a) = 0;
};

class IGraph3 : public SlotGap<IGraph3Copy, 79, 5> {
  public:
    // Slot 84: the source rectangle (in pixels, fractions allowed) scaled onto the
    // destination rectangle, nearest pixel, planes as Copy. Non-finite or empty
    // rectangles draw nothing.
    virtual void StretchCopy(ISurface* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                             ISurface* source, float sx, float sy, float sw, float sh) = 0;
};
