// SpriteOrder: the order in which a scene's sprites are drawn, back to front.
#pragma once

// By z, then y, then x, all signed, over anything that carries the three (a record, or a
// sort key copied from one). Positions are the records' own, without the view offset.
struct SpriteOrder {
    template <class Placed> bool operator()(const Placed& a, const Placed& b) const {
        if (a.z != b.z) return a.z < b.z;
        if (a.y != b.y) return a.y < b.y;
        return a.x < b.x;
    }
};
