// The graphics library's copies behind the processed CG types and the thumbnails.
#pragma once

#include "IGraph3.h"

// Each does nothing without the graphics library.
// The first processed kind: the colour pass, then the alpha pass, over the whole size.
void GraphCopyType1(IGraph3* graph, ISurface* destination, ISurface* source, int32_t width, int32_t height);
// The second processed kind, likewise.
void GraphCopyType2(IGraph3* graph, ISurface* destination, ISurface* source, int32_t width, int32_t height);
// The source rectangle scaled onto all of the destination's dw x dh.
void GraphStretchCopy(IGraph3* graph, ISurface* destination, int32_t dw, int32_t dh, ISurface* source, float sx,
                      float sy, float sw, float sh);
