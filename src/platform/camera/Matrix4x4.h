#pragma once
// A 4x4 matrix of floats, rows by columns, applied to column vectors (M * v): the view and
// projection matrices a renderer takes from a camera.
//
//   Vector3 ndc = (camera.ProjectionMatrix() * camera.ViewMatrix()).MultiplyPoint(world);

#include <array>

#include "platform/Math.h"

namespace makiru {

struct Matrix4x4 {
  std::array<float, 16> m{};  // row-major: m[row * 4 + column]

  static constexpr Matrix4x4 Identity() {
    Matrix4x4 r;
    r.m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return r;
  }

  constexpr float operator()(int row, int column) const { return m[row * 4 + column]; }
  constexpr float& operator()(int row, int column) { return m[row * 4 + column]; }

  constexpr Matrix4x4 operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        float sum = 0;
        for (int k = 0; k < 4; ++k) sum += (*this)(i, k) * o(k, j);
        r(i, j) = sum;
      }
    return r;
  }

  // The point with w = 1, divided by the resulting w (a projection's perspective divide).
  Vector3 MultiplyPoint(Vector3 p) const {
    const Vector3 a = MultiplyPoint3x4(p);
    const float w = (*this)(3, 0) * p.x + (*this)(3, 1) * p.y + (*this)(3, 2) * p.z + (*this)(3, 3);
    return w != 0 ? a / w : a;
  }
  // The point with w = 1, ignoring the last row (affine matrices).
  constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
    return {(*this)(0, 0) * p.x + (*this)(0, 1) * p.y + (*this)(0, 2) * p.z + (*this)(0, 3),
            (*this)(1, 0) * p.x + (*this)(1, 1) * p.y + (*this)(1, 2) * p.z + (*this)(1, 3),
            (*this)(2, 0) * p.x + (*this)(2, 1) * p.y + (*this)(2, 2) * p.z + (*this)(2, 3)};
  }
  // A direction: translation does not apply.
  constexpr Vector3 MultiplyVector(Vector3 v) const {
    return {(*this)(0, 0) * v.x + (*this)(0, 1) * v.y + (*this)(0, 2) * v.z,
            (*this)(1, 0) * v.x + (*this)(1, 1) * v.y + (*this)(1, 2) * v.z,
            (*this)(2, 0) * v.x + (*this)(2, 1) * v.y + (*this)(2, 2) * v.z};
  }
};

}  // namespace makiru
