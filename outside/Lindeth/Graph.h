// CGraph: IGraph3 over any 32-bit ISurface, reached only through its slots.
#pragma once

#include "IGraph3.h"
#include "RefCounted.h"

// Fills, blends and copies rectangles of pixels for callers that hold surfaces only by their
// interface. The class declares no fields, so a result depends on the arguments and the surfaces'
// contents alone. The drawing methods return nothing: a caller is not told when a null surface,
// one that is not 32-bit, or a rectangle wholly outside leaves the picture unchanged.
class CGraph final : public CRefCounted<IGraph3, CGraph> {
  public:
    // There is nothing to set up, so drawing does not depend on this call.
    bool Init() override { return true; }
    void BlendColorByAlpha(ISurface* destination, int32_t dx, int32_t dy, ISurface* source, int32_t sx,
                           int32_t sy, int32_t width, int32_t height, int32_t r, int32_t g,
                           int32_t b) override;
    void FillColor(ISurface* destination, int32_t x, int32_t y, int32_t width, int32_t height, int32_t r,
                   int32_t g, int32_t b) override;
    void FillAlpha(ISurface* destination, int32_t x, int32_t y, int32_t width, int32_t height,
                   int32_t a) override;
    void CopyColor(ISurface* destination, int32_t dx, int32_t dy, ISurface* source, int32_t sx, int32_t sy,
                   int32_t width, int32_t height) override;
    // Gives the same result as CopyColor for the same arguments; a change there changes both
    // slots.
    void CopyColorOfSecondKind(ISurface* destination, int32_t dx, int32_t dy, ISurface* source, int32_t sx,
                               int32_t sy, int32_t width, int32_t height) override {
        CopyColor(destination, dx, dy, source, sx, sy, width, height);
    }
    void CopyAlpha(ISurface* destination, int32_t dx, int32_t dy, ISurface* source, int32_t sx, int32_t sy,
                   int32_t width, int32_t height) override;
    // Shares CopyAlpha in the same way, including the 255 written when the source has no alpha.
    void CopyAlphaOfSecondKind(ISurface* destination, int32_t dx, int32_t dy, ISurface* source, int32_t sx,
                               int32_t sy, int32_t width, int32_t height) override {
        CopyAlpha(destination, dx, dy, source, sx, sy, width, height);
    }
    void Copy(ISurface* destination, int32_t dx, int32_t dy, ISurface* source, int32_t sx, int32_t sy,
              int32_t width, int32_t height) override;
    void FillColorAndAlpha(ISurface* destination, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t r, int32_t g, int32_t b, int32_t a) override;
    // Picks single source pixels without mixing neighbours, even where the source rectangle starts
    // or ends inside a pixel.
    void StretchCopy(ISurface* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh, ISurface* source,
                     float sx, float sy, float sw, float sh) override;
};
