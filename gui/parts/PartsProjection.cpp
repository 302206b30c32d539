// The projection matrix, the matrix toolkit and the quad placement.
#include "PartsProjection.h"

#include "Anchor.h"

#include <cmath>

namespace {

// Builds a perspective or parallel projection and uses it to place a sprite as a quad in 3D.
// ProjectQuad takes each corner from the screen back into view space through the inverse matrix,
// magnifies and rotates it there, and projects it again. Points are row vectors throughout, so
// translation and the perspective term sit in the last row and last column. Set has to run before
// ProjectQuad, because the initial all-zero matrix has no inverse.
float Radians(float degrees) {
    return degrees * 3.1415927f / 180.0f;
}

// The determinant of the 3x3 matrix left after dropping one row and one column. The indices i and
// j advance only for kept rows and columns, which packs them into a; the result is expanded along
// its first row.
float Determinant3(const Matrix4& m, int skipRow, int skipColumn) {
    float a[3][3];
    for (int r = 0, i = 0; r < 4; ++r) {
        if (r == skipRow) continue;
        for (int c = 0, j = 0; c < 4; ++c) {
            if (c == skipColumn) continue;
            a[i][j++] = m[r][c];
        }
        ++i;
    }
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

} // namespace

Matrix4 MakeRotationX(float degrees) {
    const float c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
    // Row 1 is where the y axis lands: at 90 degrees (0, 1, 0) becomes (0, 0, 1). The Y rotation
    // takes z to x and the Z rotation takes x to y in the same way.
    return {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
}

Matrix4 MakeRotationY(float degrees) {
    const float c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
    return {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
}

Matrix4 MakeRotationZ(float degrees) {
    const float c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
    return {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

Point3 TransformCoord(const Matrix4& m, Point3 p) {
    const float x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
    const float y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
    const float z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
    const float w = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
    if (w != 0.0f && w != 1.0f) return {x / w, y / w, z / w};
    return {x, y, z};
}

// Inverts by cofactors divided by the determinant, which must not be 0; there is no check for it.
Matrix4 InvertMatrix(const Matrix4& m) {
    float determinant = 0.0f;
    // Expansion along row 0, with signs alternating from plus.
    for (int c = 0; c < 4; ++c)
        determinant += ((c % 2) ? -1.0f : 1.0f) * m[0][c] * Determinant3(m, 0, c);
    Matrix4 inverse{};
    // The result is written at [c][r], not [r][c]: the inverse needs the transposed cofactors.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            inverse[c][r] = (((r + c) % 2) ? -1.0f : 1.0f) * Determinant3(m, r, c) / determinant;
    return inverse;
}

void PartsProjection::Set(int32_t width, int32_t height, float nearPlane, float farPlane, float fieldOfView) {
    width_ = width;
    height_ = height;
    near_ = nearPlane;
    far_ = farPlane;
    fieldOfView_ = fieldOfView;
    matrix_ = {};
    const double n = nearPlane, f = farPlane, w = width, h = height;
    if (fieldOfView > 0.0f) {
        // The field of view is the horizontal angle in degrees, and y is scaled by width / height
        // to keep pixels square. For 800 x 600 and 90 degrees, g is 1, the x scale 1 and the y
        // scale about 1.333.
        const double g = std::tan(fieldOfView * 0.5 * 3.141592653589793 / 180.0);
        matrix_[0][0] = static_cast<float>(1.0 / g);
        matrix_[1][1] = static_cast<float>(w / (g * h));
        matrix_[2][2] = static_cast<float>(f / (f - n));
        // Puts the view depth into w, so the later division shrinks what is farther away. Together
        // with [2][2] and [3][2] it maps the near plane to depth 0 and the far plane to 1.
        matrix_[2][3] = 1.0f;
        matrix_[3][2] = static_cast<float>(-(f * n) / (f - n));
    } else {
        // Here the negated field of view is the scale itself: -2 gives an x scale of 2. w stays 1,
        // so depth does not change the size.
        matrix_[0][0] = -fieldOfView;
        matrix_[1][1] = static_cast<float>(w * -fieldOfView / h);
        matrix_[2][2] = static_cast<float>(1.0 / (f - n));
        matrix_[3][3] = 1.0f;
    }
}

std::array<float, 24> PartsProjection::ProjectQuad(int32_t x, int32_t y, int32_t mode, int32_t width,
                                                   int32_t height, float magX, float magY, float rotateX,
                                                   float rotateY, float rotateZ) const {
    const float halfWidth = width_ * 0.5f, halfHeight = height_ * 0.5f;
    const Matrix4 inverse = InvertMatrix(matrix_);
    // The projected depth of the plane halfway between near and far. For a perspective with near
    // 10 and far 30 that plane is at 20, and its depth is (20 * 1.5 - 15) / 20 = 0.75.
    const float midDepth = TransformCoord(matrix_, {0.0f, 0.0f, near_ + (far_ - near_) * 0.5f}).z;
    const float x0 = AnchorOffsetXFloat(static_cast<float>(width), mode), x1 = x0 + width;
    // y is negated because it points up in view space and down on the screen; the vertex step
    // below turns it back.
    const float y0 = -AnchorOffsetYFloat(static_cast<float>(height), mode), y1 = y0 - height;
    const float corners[4][4] = {{x0, y0, 0.0f, 0.0f},
                                 {x1, y0, static_cast<float>(width), 0.0f},
                                 {x0, y1, 0.0f, static_cast<float>(height)},
                                 {x1, y1, static_cast<float>(width), static_cast<float>(height)}};
    std::array<float, 24> vertices{};
    for (int i = 0; i < 4; ++i) {
        // The corner moved onto the mid plane in view space, so that it projects back to
        // its own pixel; magnified and rotated about the anchor there.
        const Point3 p = TransformCoord(inverse, {corners[i][0] / halfWidth, corners[i][1] / halfHeight, midDepth});
        // Depth is 0 during the rotations so that they turn the corner about the anchor and not
        // about the eye.
        Point3 q{magX * p.x, magY * p.y, 0.0f};
        // The order Y, X, Z matters: another order gives another placement when more than one
        // angle is set.
        if (rotateY != 0.0f) q = TransformCoord(MakeRotationY(-rotateY), q);
        if (rotateX != 0.0f) q = TransformCoord(MakeRotationX(-rotateX), q);
        if (rotateZ != 0.0f) q = TransformCoord(MakeRotationZ(-rotateZ), q);
        // Moves the rotated corner back to the mid plane's depth.
        q.z += p.z;
        const Matrix4& m = matrix_;
        // Written out instead of calling TransformCoord because the vertex also needs w, which
        // that function does not return.
        float cx = q.x * m[0][0] + q.y * m[1][0] + q.z * m[2][0] + m[3][0];
        float cy = q.x * m[0][1] + q.y * m[1][1] + q.z * m[2][1] + m[3][1];
        float cz = q.x * m[0][2] + q.y * m[1][2] + q.z * m[2][2] + m[3][2];
        const float cw = q.x * m[0][3] + q.y * m[1][3] + q.z * m[2][3] + m[3][3];
        if (cw != 0.0f) {
            const float inverseW = 1.0f / cw;
            cx *= inverseW;
            cy *= inverseW;
            cz *= inverseW;
        }
        float* vertex = &vertices[i * 6];
        // Projected coordinates run from -1 to 1 across the screen. At width 800 an unrotated,
        // unmagnified corner 100 pixels right of the anchor becomes 0.25 and returns here as x +
        // 100.
        vertex[0] = x + cx * halfWidth;
        vertex[1] = y - cy * halfHeight;
        vertex[2] = cz;
        vertex[3] = cw;
        vertex[4] = corners[i][2];
        vertex[5] = corners[i][3];
    }
    return vertices;
}
