// PartsProjection: a part's perspective, and the 3D placement of its transformed sprites.
#pragma once

#include <array>
#include <cstdint>

// Row-major, applied to row vectors (point x matrix).
using Matrix4 = std::array<std::array<float, 4>, 4>;
struct Point3 {
    float x, y, z;
};

// Angles in degrees, turned into radians with single-precision pi.
Matrix4 MakeRotationX(float degrees);
Matrix4 MakeRotationY(float degrees);
Matrix4 MakeRotationZ(float degrees);
// (x, y, z, 1) x matrix, divided by w unless w is 0 or 1.
Point3 TransformCoord(const Matrix4& m, Point3 point);
Matrix4 InvertMatrix(const Matrix4& m);

class PartsProjection {
  public:
    // A field of view of 0 or less selects a parallel projection.
    void Set(int32_t width, int32_t height, float nearPlane, float farPlane, float fieldOfView);

    // The four vertices {x, y, z, w, u, v} (top-left, top-right, bottom-left,
    // bottom-right) of a width x height sprite anchored at (x, y), magnified and rotated
    // about its anchor point, ready for SP_SetSpriteTransformPos.
    std::array<float, 24> ProjectQuad(int32_t x, int32_t y, int32_t originPosMode, int32_t width, int32_t height,
                                      float magX, float magY, float rotateX, float rotateY, float rotateZ) const;

    const Matrix4& Matrix() const { return matrix_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    float Near() const { return near_; }
    float Far() const { return far_; }
    float FieldOfView() const { return fieldOfView_; }

  private:
    Matrix4 matrix_{};
    int32_t width_ = 0;
    int32_t height_ = 0;
    float near_ = 10.0f;
    float far_ = 30.0f;
    float fieldOfView_ = 30.0f;
};
