// DashTextRenderer: the bar drawn into the four-times canvas, then composed as text is.
#include "DashTextRenderer.h"

#include "TextWeights.h"

#include <algorithm>
#include <cstring>

ISurface* DashTextRenderer::Render(int32_t width, int32_t height, const TextSpriteSettings& settings) {
    const TextWeights weights = WeightsOf(settings, kNoWeightLimit);
    const int64_t w = int64_t{width} - 2 * weights.margin;
    const int64_t h = int64_t{height} - 2 * weights.margin;
    if (w < 1 || h < 1) return nullptr;
    if (!canvases_.PrepareGdiCanvas(w * kTextScale, h * kTextScale)) return nullptr;

    // The bar is a twelfth of the canvas high (at least one row), centred.
    const int64_t canvasHeight = h * kTextScale;
    const int64_t rows = std::max<int64_t>(1, canvasHeight / 12);
    const int64_t first = (canvasHeight - rows) / 2;
    CDIBSurface& canvas = canvases_.GdiCanvas();
    for (int64_t y = first; y < first + rows; ++y)
        std::memset(canvas.PixelAddress(0, static_cast<int32_t>(y)), 255, static_cast<size_t>(w * kTextScale));

    if (!canvases_.WidenBody(w, h, weights.bold, weights.boldRadius)) return nullptr;
    if (!canvases_.WidenEdge(w, h, weights.edge, weights.edgeRadius)) return nullptr;
    return canvases_.Compose(settings, weights, w, h);
}
