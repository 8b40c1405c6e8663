/*
 * Provides small float vectors of two, three and four components, passed by value, with the
 * arithmetic the rest of the maths is built on. Comparison and normalising in the 2D and 3D types
 * allow for rounding: near points compare equal, and very short vectors normalise to zero. Most
 * operations are constexpr; those that need a square root or arc cosine are inline functions
 * evaluated through the maths library.
 */
#pragma once
#include <cmath>

namespace engine {

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // Division does not check for zero; Normalized tests the length before using it.
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Equality is approximate, by squared distance.
  bool operator==(Vector2 o) const { return (*this - o).SqrMagnitude() < 9.99999944e-11f; }

  constexpr float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  Vector2 Normalized() const {
    float m = Magnitude();
    // The result is either of unit length or exactly zero, so callers can detect a missing
    // direction and never meet a division by zero.
    return m > 1e-5f ? *this / m : Zero();
  }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    // Clamping keeps the result between a and b, even for t outside 0 to 1.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // A t outside 0 to 1 extrapolates: from 0 to 10, t = 1.5 gives 15.
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
};
// Lets the scalar stand on the left as well.
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Converts implicitly, placing the 2D point at z = 0; the way back is explicit because it drops
  // z.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  // The limit is a squared distance, so points less than about 0.00001 apart are equal. Such
  // equality does not chain: a may equal b and b equal c while a and c differ.
  bool operator==(Vector3 o) const { return (*this - o).SqrMagnitude() < 9.99999944e-11f; }
  constexpr explicit operator Vector2() const { return {x, y}; }

  // Avoids the square root, which suits comparisons against a squared limit.
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  Vector3 Normalized() const {
    float m = Magnitude();
    // Same rule as in Vector2: at or below the length limit the result is zero, not a unit vector.
    return m > 1e-5f ? *this / m : Zero();
  }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of arguments sets the sign: Right x Up gives Forward, and Up x Right gives Back.
  // Parallel inputs give zero.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  // Multiplies component by component: (1, 2, 3) and (2, 0, 1) give (2, 0, 3).
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return LerpUnclamped(a, b, t);
  }
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.Magnitude();
    // Returning target itself makes arrival exact, and the zero test keeps the division below
    // valid even when maxDelta is negative. Going from x = 0 to 10 by 3 gives 3; from 9 the same
    // step lands on 10.
    if (m <= maxDelta || m == 0) return target;
    return current + d / m * maxDelta;
  }
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 normal) {
    float n2 = normal.SqrMagnitude();
    // A normal this short defines no plane, so v is returned unchanged.
    if (n2 < 1e-12f) return v;
    // Dividing by the squared length means the normal need not be a unit vector: v = (1, 2, 0)
    // with normal (0, 2, 0) gives 4 / 4 = 1, leaving (1, 0, 0).
    return v - normal * (Dot(v, normal) / n2);
  }
  // Angle in degrees between two directions.
  static float Angle(Vector3 a, Vector3 b);
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // Extends a 3D vector with a chosen w: 1 lets a matrix translate it, 0 does not.
  constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
  constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr explicit operator Vector3() const { return {x, y, z}; }
};

// The result is unsigned, from 0 to 180, and the inputs may have any length: (1, 0, 0) and (1, 1,
// 0) give 1 / 1.414, so 45 degrees.
inline float Vector3::Angle(Vector3 a, Vector3 b) {
  float d = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
  // A zero vector has no direction; the angle is then reported as 0.
  if (d < 1e-15f) return 0;
  float c = Dot(a, b) / d;
  // Rounding can carry the cosine slightly past 1 or -1, where acos returns NaN.
  c = c < -1 ? -1 : (c > 1 ? 1 : c);
  return std::acos(c) * 57.29578f;
}

}  // namespace engine
