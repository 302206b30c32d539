// CSurfaceFactory: ISurfaceFactory over CSurface.
#pragma once

#include "ISurfaceFactory.h"
#include "RefCounted.h"

// The factory has no state of its own; each call returns a separate new surface or null, and the
// factory keeps no pointer to it.
class CSurfaceFactory final : public CRefCounted<ISurfaceFactory, CSurfaceFactory> {
  public:
    ISurface* Create(int32_t width, int32_t height, int32_t bitsPerPixel) override;
    ISurface* CreatePixelOnly(int32_t width, int32_t height, int32_t bitsPerPixel) override;
    ISurface* CreateAlphaOnly(int32_t width, int32_t height) override;
};
