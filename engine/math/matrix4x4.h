/*
 * Declares the transform type whose builders, products and point or direction mappings share one
 * row-by-column array.
 */
#pragma once
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

// Row-major 4x4 matrix acting on column vectors: p' = M * p.
struct Matrix4x4 {
  // Starts as identity; the builders rely on this for the cells they do not write.
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix4x4 Identity() { return {}; }
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  static Matrix4x4 Translate(Vector3 t);
  static Matrix4x4 Rotate(Quaternion r);
  static Matrix4x4 Scale(Vector3 s);

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(Vector4 v) const;
  Vector3 MultiplyPoint(Vector3 p) const;  // with perspective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  Matrix4x4 Inverse() const;
  // Columns 0 to 2 are the transformed axes and column 3 the translation; c is not range checked.
  Vector3 GetColumn3(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
};

}  // namespace engine
