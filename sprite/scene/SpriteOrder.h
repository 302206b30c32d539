// SpriteOrder: the order in which a scene's sprites are drawn, back to front.
#pragma once

#include "SpriteRecord.h"

// By z, then y, then x, all signed. Positions are the records' own, without the view offset.
struct SpriteOrder {
    bool operator()(const SpriteRecord* a, const SpriteRecord* b) const {
        if (a->z != b->z) return a->z < b->z;
        if (a->y != b->y) return a->y < b->y;
        return a->x < b->x;
    }
};
