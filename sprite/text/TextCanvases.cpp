// TextCanvases: preparing, widening, shrinking and colouring.
#include "TextCanvases.h"

#include "TextLimits.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns four-times-size coverage into a 32-bit sprite. The caller first fills the canvas from
// PrepareGdiCanvas, then widens it into the body and edge canvases as the weights require, and
// calls Compose last, since each step reads what the one before left behind. Compose creates the
// sprite and ComposeText fills in its colour and alpha, with DownsampleAlpha reducing each 4 x 4
// block to one alpha byte. Interfaces are held by reference count.
constexpr int kShift = 4; // the 4 x 4 sum is shifted right by this

// Takes the new reference before giving back the old one, so passing the interface already held
// cannot drop its count to 0 in between.
template <class Interface> void Replace(Interface*& held, Interface* given) {
    if (given) given->AddRef();
    if (held) held->Release();
    held = given;
}

struct SurfaceReleaser {
    ISurface* surface;
    ~SurfaceReleaser() {
        if (surface) surface->Release();
    }
};

} // namespace

void TextCanvases::SetInterfaces(ISurfaceFactory* factory, IGraph3* graph) {
    Replace(factory_, factory);
    Replace(graph_, graph);
}

bool TextCanvases::PrepareGdiCanvas(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0) return false;
    if ((gdi_.Width() < width || gdi_.Height() < height) && !gdi_.Create(width, height)) return false;
    // Only the requested area is cleared; a reused buffer may be larger and still hold older
    // pixels beyond it, so readers go by gdiWidth_ and gdiHeight_.
    for (int64_t y = 0; y < height; ++y)
        std::memset(gdi_.PixelAddress(0, static_cast<int32_t>(y)), 0, static_cast<size_t>(width));
    gdiWidth_ = static_cast<int32_t>(width);
    gdiHeight_ = static_cast<int32_t>(height);
    return true;
}

bool TextCanvases::Widen(CSurface8bpp& canvas, int64_t w, int64_t h, int64_t weight, float radius) {
    if (!canvas.Prepare(w, h, weight)) return false;
    // Below weight 1 the canvas is still sized and zeroed, but nothing is drawn into it.
    return weight < 1 || canvas.Widen(&gdi_, radius);
}

ISurface* TextCanvases::Compose(const TextSpriteSettings& settings, const TextWeights& weights, int64_t w,
                                int64_t h) {
    if (!factory_) return nullptr;
    const int64_t width = w + 2 * weights.margin;
    const int64_t height = h + 2 * weights.margin;
    // The sums are made in 64 bits and checked here because the factory takes 32-bit sides.
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return nullptr;
    ISurface* result = factory_->Create(static_cast<int32_t>(width), static_cast<int32_t>(height), 32);
    if (!result) return nullptr;
    if (!ComposeText(settings, result, weights)) {
        result->Release();
        return nullptr;
    }
    return result;
}

ISurface* TextCanvases::BodySource(const TextWeights& weights) {
    if (weights.bold >= 1) return &body_;
    return &gdi_;
}

bool TextCanvases::ComposeText(const TextSpriteSettings& settings, ISurface* result, const TextWeights& weights) {
    if (!graph_) return false;
    const TextColor& text = settings.Color;
    if (weights.edge >= 1 && weights.edge > weights.bold) {
        // The outline shows: edge colour everywhere, the text colour laid over it by the
        // body's coverage, and the outline's coverage as the alpha.
        const TextColor& edge = settings.EdgeColor;
        graph_->FillColorAndAlpha(result, 0, 0, result->Width(), result->Height(), edge.r, edge.g, edge.b, 0);
        const bool widened = weights.bold >= 1;
        // The layer is sized from the used area, not from the buffer, which may be larger after an
        // earlier, bigger character.
        const int32_t sourceWidth = widened ? body_.UsedWidth() : gdiWidth_;
        const int32_t sourceHeight = widened ? body_.UsedHeight() : gdiHeight_;
        ISurface* layer = factory_->Create(sourceWidth / 4, sourceHeight / 4, 32);
        if (!layer) return false;
        SurfaceReleaser releaser{layer};
        DownsampleAlpha(BodySource(weights), layer);
        // The widened body already includes a border of weights.bold pixels. With margin 3 and
        // bold 1 the layer is w + 2 wide and starts at 2, which centres it in the w + 6 wide
        // sprite; an unwidened layer is w wide and starts at 3.
        const auto offset = static_cast<int32_t>(widened ? weights.margin - weights.bold : weights.margin);
        graph_->BlendColorByAlpha(result, offset, offset, layer, 0, 0, layer->Width(), layer->Height(), text.r,
                                  text.g, text.b);
        DownsampleAlpha(&edge_, result);
        return true;
    }
    graph_->FillColorAndAlpha(result, 0, 0, result->Width(), result->Height(), text.r, text.g, text.b, 0);
    DownsampleAlpha(BodySource(weights), result);
    return true;
}

void DownsampleAlpha(ISurface* source, ISurface* destination) {
    const uint8_t* sourceBytes = source->PixelAddress(0, 0);
    if (!sourceBytes || destination->BitsPerPixel() != 32) return;
    const int64_t sourcePitch = source->Pitch();
    // Only blocks that lie wholly inside the source are read.
    const int32_t width = std::min(destination->Width(), source->Width() / 4);
    const int32_t height = std::min(destination->Height(), source->Height() / 4);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* rows = sourceBytes + int64_t{y} * 4 * sourcePitch;
        uint8_t* out = destination->PixelAddress(0, y);
        for (int32_t x = 0; x < width; ++x) {
            unsigned sum = 0;
            for (int row = 0; row < 4; ++row) {
                const uint8_t* block = rows + row * sourcePitch + x * 4;
                sum += block[0] + block[1] + block[2] + block[3];
            }
            // Sixteen full bytes sum to 4080, and 4080 >> 4 is 255, so the result always fits a
            // byte; four full bytes give 1020 >> 4 = 63.
            out[x * 4 + 3] = static_cast<uint8_t>(sum >> kShift);
        }
    }
}
