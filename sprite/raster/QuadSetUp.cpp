// Culling, triangle weights and the clipped box. Each named value is formed from its
// formula in double precision and rounded to single precision once, when it is stored.
#include "QuadSetUp.h"

#include <cmath>

namespace {

constexpr float kAreaEpsilon = 0.0001f;

float Round(double value) {
    return static_cast<float>(value);
}

double Product(float x, float y) {
    return static_cast<double>(x) * y;
}

// Scales the unscaled edge function by the reciprocal of the doubled area.
LinearWeight Scaled(LinearWeight edge, float inverse) {
    return {edge.a * inverse, edge.b * inverse, edge.c * inverse};
}

// The edge function through p and q whose value at a point is its weight times the
// doubled area: a = p.y - q.y, b = q.x - p.x, c = p.x·q.y - q.x·p.y.
LinearWeight Edge(const SpriteVertex& p, const SpriteVertex& q) {
    return {p.y - q.y, q.x - p.x, Round(Product(p.x, q.y) - Product(q.x, p.y))};
}

// Truncates toward zero when the value has a 32-bit integer value.
bool Truncate(double value, int32_t& result) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
    result = static_cast<int32_t>(value);
    return true;
}

} // namespace

bool SetUpQuadWeights(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c,
                      const SpriteVertex& d, bool withSecondTriangle, QuadWeights& weights) {
    const LinearWeight edgeBC = Edge(b, c); // weight of A
    const LinearWeight edgeCA = Edge(c, a); // weight of B
    const LinearWeight edgeAB = Edge(a, b); // weight of C
    const LinearWeight edgeBD = Edge(b, d);
    const float doubleArea1 = Round((Product(edgeAB.b, c.y) + Product(edgeAB.a, c.x)) + edgeAB.c);
    if (!(doubleArea1 >= kAreaEpsilon)) return false;
    const float doubleArea2 = Round((Product(c.x, edgeBD.a) + Product(c.y, edgeBD.b)) + edgeBD.c);
    if (!(doubleArea2 >= kAreaEpsilon)) return false;

    const float inverse = Round(1.0 / doubleArea1);
    weights.weightA = Scaled(edgeBC, inverse);
    weights.weightB = Scaled(edgeCA, inverse);
    weights.weightC = Scaled(edgeAB, inverse);
    if (withSecondTriangle) {
        const LinearWeight edgeDC = {d.y - c.y, c.x - d.x, Round(Product(d.x, c.y) - Product(d.y, c.x))};
        const float inverse2 = Round(1.0 / doubleArea2);
        weights.weightB2 = Scaled(edgeDC, inverse2);
        weights.weightC2 = Scaled(edgeBD, inverse2);
    }
    return true;
}

bool ClipQuadBox(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c, const SpriteVertex& d,
                 const ClipRect& clip, PixelBox& box) {
    const float minX = std::fmin(std::fmin(a.x, b.x), std::fmin(c.x, d.x));
    const float maxX = std::fmax(std::fmax(a.x, b.x), std::fmax(c.x, d.x));
    const float minY = std::fmin(std::fmin(a.y, b.y), std::fmin(c.y, d.y));
    const float maxY = std::fmax(std::fmax(a.y, b.y), std::fmax(c.y, d.y));
    const float clipX = static_cast<float>(clip.x);
    const float clipY = static_cast<float>(clip.y);
    const float clipRight = static_cast<float>(clip.x + clip.width);
    const float clipBottom = static_cast<float>(clip.y + clip.height);
    // maxX + 1.0 is compared and truncated in double: it is not rounded to float first.
    const double left = minX < clipX ? clipX : minX;
    const double right =
        static_cast<double>(maxX) + 1.0 > clipRight ? clipRight : static_cast<double>(maxX) + 1.0;
    const double top = minY < clipY ? clipY : minY;
    const double bottom =
        static_cast<double>(maxY) + 1.0 > clipBottom ? clipBottom : static_cast<double>(maxY) + 1.0;
    return Truncate(left, box.left) && Truncate(right, box.right) && Truncate(top, box.top) &&
           Truncate(bottom, box.bottom);
}
