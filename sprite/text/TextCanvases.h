// TextCanvases: the four-times canvas, the bold and edge canvases, and how they become a sprite.
#pragma once

#include "DIBSurface.h"
#include "IGraph3.h"
#include "ISurfaceFactory.h"
#include "Surface8bpp.h"
#include "TextSpriteSettings.h"
#include "TextWeights.h"

#include <cstdint>

// Shared by the text and the dash renderers; each has its own. The canvases are reused
// while large enough and keep their contents until the next render clears its area.
class TextCanvases {
  public:
    TextCanvases() = default;
    TextCanvases(const TextCanvases&) = delete;
    TextCanvases& operator=(const TextCanvases&) = delete;
    ~TextCanvases() { SetInterfaces(nullptr, nullptr); }

    // Takes a reference to each (either may be null), giving back those held before.
    void SetInterfaces(ISurfaceFactory* factory, IGraph3* graph);

    // Readies the four-times canvas for width x height bytes (made anew at exactly that
    // size when smaller) and zeroes that area.
    bool PrepareGdiCanvas(int64_t width, int64_t height);
    CDIBSurface& GdiCanvas() { return gdi_; }
    int32_t GdiWidth() const { return gdiWidth_; }
    int32_t GdiHeight() const { return gdiHeight_; }

    // Prepares the body or edge canvas for a w x h cell with `weight` as its margin and,
    // when the weight shows (1 or more), widens the four-times canvas into it.
    bool WidenBody(int64_t w, int64_t h, int64_t weight, float radius) { return Widen(body_, w, h, weight, radius); }
    bool WidenEdge(int64_t w, int64_t h, int64_t weight, float radius) { return Widen(edge_, w, h, weight, radius); }

    // The sprite of a w x h cell grown by the weights' margin on every side: its alpha is
    // the outermost coverage, its colour the edge colour where the outline shows and the
    // text colour where the body covers. Null on any failure.
    ISurface* Compose(const TextSpriteSettings& settings, const TextWeights& weights, int64_t w, int64_t h);

  private:
    bool Widen(CSurface8bpp& canvas, int64_t w, int64_t h, int64_t weight, float radius);
    bool ComposeText(const TextSpriteSettings& settings, ISurface* result, const TextWeights& weights);
    ISurface* BodySource(const TextWeights& weights);

    ISurfaceFactory* factory_ = nullptr;
    IGraph3* graph_ = nullptr;
    CDIBSurface gdi_;
    int32_t gdiWidth_ = 0;
    int32_t gdiHeight_ = 0;
    CSurface8bpp body_;
    CSurface8bpp edge_;
};

// Every destination pixel's A byte becomes the mean of the 4 x 4 source bytes it covers
// (their sum shifted right by 4); colour bytes are left alone.
void DownsampleAlpha(ISurface* source, ISurface* destination);
