// The graphics wrappers on IGraph3.
#include "GraphCopies.h"

// Thin wrappers that forward whole-surface copies to the graphics library, starting at 0, 0 on
// both sides. The two processed kinds differ only in which pair of library calls they make.
void GraphCopyType1(IGraph3* graph, ISurface* destination, ISurface* source, int32_t width, int32_t height) {
    if (!graph) return;
    graph->CopyColor(destination, 0, 0, source, 0, 0, width, height);
    graph->CopyAlpha(destination, 0, 0, source, 0, 0, width, height);
}

void GraphCopyType2(IGraph3* graph, ISurface* destination, ISurface* source, int32_t width, int32_t height) {
    if (!graph) return;
    graph->CopyColorOfSecondKind(destination, 0, 0, source, 0, 0, width, height);
    graph->CopyAlphaOfSecondKind(destination, 0, 0, source, 0, 0, width, height);
}

// The source rectangle is given in floats, so it may start and end between pixels; the destination
// always starts at its top left corner.
void GraphStretchCopy(IGraph3* graph, ISurface* destination, int32_t dw, int32_t dh, ISurface* source, float sx,
                      float sy, float sw, float sh) {
    if (graph) graph->StretchCopy(destination, 0, 0, dw, dh, source, sx, sy, sw, sh);
}
