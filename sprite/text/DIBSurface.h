// CDIBSurface: the canvas a character is drawn into at four times its size, a plain 8-bit buffer.
#pragma once

#include "CoverageSurface.h"
#include "ISurface.h"

#include <cstdint>

// A member object: AddRef answers 1, Release frees the buffer and answers 0. A byte is a
// grey level (0 no ink, 255 ink). Rows are the width rounded up to 16 bytes.
class CDIBSurface final : public CoverageSurface<IMainSurface> {
  public:
    // Replaces the buffer by a zeroed one of exactly width x height; false (and no
    // buffer) when a side is not positive or the buffer passes the renderers' bound.
    bool Create(int64_t width, int64_t height);

    int32_t AddRef() override { return 1; }
    int32_t Release() override;
    // There is no window behind this canvas: nothing to present.
    void Update(int32_t, int32_t, int32_t, int32_t) override {}
};
