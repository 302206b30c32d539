// DashTextRenderer: a horizontal bar of a given size, drawn like a text sprite.
#pragma once

#include "TextCanvases.h"
#include "TextSpriteSettings.h"

#include <cstdint>

class DashTextRenderer {
  public:
    // Takes a reference to each, giving back those held before.
    void SetInterfaces(ISurfaceFactory* factory, IGraph3* graph) { canvases_.SetInterfaces(factory, graph); }

    // A new width x height surface with one reference for the caller, or null: a bar
    // across the middle of the area inside the weights' margin, with the settings' bold,
    // outline and colours. The weights are not limited by Size here.
    ISurface* Render(int32_t width, int32_t height, const TextSpriteSettings& settings);

  private:
    TextCanvases canvases_;
};
