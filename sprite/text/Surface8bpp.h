// CSurface8bpp: a coverage canvas that widening draws the bold body or the outline into.
#pragma once

#include "CoverageSurface.h"
#include "DiscStamp.h"
#include "ISurface.h"

#include <cstdint>

// A counted member object: at a count of 0 it frees its buffer but is never deleted.
// Bytes are coverage (0 none, 255 full); rows are the width rounded up to 16 bytes.
class CSurface8bpp final : public CoverageSurface<ISurface> {
  public:
    // Replaces the buffer by one of exactly width x height; false (and no buffer) when a
    // side is not positive or the buffer passes the renderers' bound.
    bool Create(int64_t width, int64_t height);
    // Readies a canvas for a character cell of w x h pixels with `margin` pixels round it:
    // the used area is (w + 2 margin) x 4 by (h + 2 margin) x 4 and is zeroed. The buffer
    // is kept when large enough, else made anew at exactly that size.
    bool Prepare(int64_t w, int64_t h, int64_t margin);
    // ORs a disc of `radius` round every non-zero byte of `source` (an 8-bit surface read
    // from its (0, 0)), centred s = 4 x ceil(radius) pixels right of and below it; the
    // sources looked at are those whose disc lies inside the used area. The cost is a few
    // steps per canvas pixel whatever the radius. False for a negative or NaN radius, a
    // missing buffer or a source that is not 8-bit.
    bool Widen(ISurface* source, float radius);

    int32_t UsedWidth() const { return usedWidth_; }
    int32_t UsedHeight() const { return usedHeight_; }
    int64_t Margin() const { return margin_; }

    int32_t AddRef() override { return ++references_; }
    int32_t Release() override;

  private:
    void Free();

    int32_t references_ = 1;
    int32_t usedWidth_ = 0;
    int32_t usedHeight_ = 0;
    int64_t margin_ = 0;
    DiscStamp stamp_;
};
