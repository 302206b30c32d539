// CoverageSurface: the surface reads of an 8-bit canvas kept in a coverage plane.
#pragma once

#include "CoveragePlane.h"

#include <cstdint>

// `Surface` is the surface interface the canvas answers (ISurface or IMainSurface); a byte
// is a grey level or a coverage, and there is no alpha plane.
template <class Surface> class CoverageSurface : public Surface {
  public:
    uint8_t* PixelAddress(int32_t x, int32_t y) override { return plane_.Address(x, y); }
    uint8_t* AlphaAddress(int32_t, int32_t) override { return nullptr; }
    int32_t Width() override { return plane_.Width(); }
    int32_t Height() override { return plane_.Height(); }
    int32_t BitsPerPixel() override { return 8; }
    int32_t Pitch() override { return plane_.Pitch(); }
    int32_t AlphaPitch() override { return 0; }
    bool HasPixel() override { return plane_.HasBuffer(); }
    bool HasAlpha() override { return false; }

  protected:
    CoveragePlane plane_;
};
