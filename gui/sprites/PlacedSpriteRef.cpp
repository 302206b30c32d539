// The placed handle's surface, quad and position.
#include "PlacedSpriteRef.h"

// Keeps a placement relative to its movie and adds the movie's position only in what it sends to
// the engine sprite.
bool PlacedSpriteRef::SetSurface(ISurface* surface) {
    return handle_.SetSurface(surface);
}

void PlacedSpriteRef::SetTransform(const std::array<float, 24>& vertices) {
    Transform = vertices;
    handle_.SetTransformPos(vertices);
}

void PlacedSpriteRef::SetPos(int32_t x, int32_t y) {
    if (Mode == 0) {
        handle_.SetPos(x + OffsetX, y + OffsetY);
    } else if (Mode == 1) {
        // The copy keeps Transform relative, so moves do not add up: x 10 moved by 5 sends 15
        // every time.
        std::array<float, 24> moved = Transform;
        for (size_t vertex = 0; vertex < 4; ++vertex) {
            moved[vertex * 6] += static_cast<float>(x);
            moved[vertex * 6 + 1] += static_cast<float>(y);
        }
        handle_.SetTransformPos(moved);
    }
}
