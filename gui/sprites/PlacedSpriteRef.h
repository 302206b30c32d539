// PlacedSpriteRef: an engine sprite of a movie's display list with its placement relative
// to the movie: plain at an offset, or as a transformed quad.
#pragma once

#include "SpriteRef.h"

#include <array>

class PlacedSpriteRef {
  public:
    explicit PlacedSpriteRef(EngineBindings& bindings) : handle_(bindings) {}

    SpriteRef& Handle() { return handle_; }
    int32_t SpriteNumber() const { return handle_.SpriteNumber(); }
    bool Holds() const { return handle_.Holds(); }

    // The bounds of the shape shown, in movie pixels; all 0 until a shape is attached.
    int32_t XMin = 0, XMax = 0, YMin = 0, YMax = 0;
    int32_t Mode = 0; // 0 plain, 1 transformed
    int32_t OffsetX = 0, OffsetY = 0;
    // x, y, z, w, u, v of the top-left, top-right, bottom-left and bottom-right vertices,
    // x and y relative to the sprite's position.
    std::array<float, 24> Transform{};

    // Takes a number first when none is held; the result of attaching the surface.
    bool SetSurface(ISurface* surface);
    // Stores the vertices and sends them while a number is held.
    void SetTransform(const std::array<float, 24>& vertices);
    // Moves the placement by (x, y): the offset position in plain mode, every stored
    // vertex in transformed mode.
    void SetPos(int32_t x, int32_t y);

  private:
    SpriteRef handle_;
};
