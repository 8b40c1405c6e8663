#pragma once
// Internal to engine/render: signed distances for procedural pictures (negative inside).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/math/vector.h"

namespace engine::sdf {

inline float Circle(Vector2 p, Vector2 c, float r) { return (p - c).Magnitude() - r; }

// A rectangle of half extents h centred at c, corners rounded by r.
inline float Box(Vector2 p, Vector2 c, Vector2 h, float r = 0) {
  r = std::min({r, h.x, h.y});
  float qx = std::abs(p.x - c.x) - h.x + r, qy = std::abs(p.y - c.y) - h.y + r;
  float outside = Vector2(std::max(qx, 0.0f), std::max(qy, 0.0f)).Magnitude();
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// A stroke from a to b of half width w, with round caps.
inline float Segment(Vector2 p, Vector2 a, Vector2 b, float w) {
  Vector2 pa = p - a, ba = b - a;
  float len2 = Vector2::Dot(ba, ba);
  float t = len2 > 0 ? std::clamp(Vector2::Dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
  return (pa - ba * t).Magnitude() - w;
}

// Any simple polygon (even-odd inside test, exact distance to the edges).
inline float Polygon(Vector2 p, const std::vector<Vector2>& v) {
  float d = Vector2::Dot(p - v[0], p - v[0]);
  float s = 1;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vector2 e = v[j] - v[i], w = p - v[i];
    float t = std::clamp(Vector2::Dot(w, e) / Vector2::Dot(e, e), 0.0f, 1.0f);
    Vector2 b = w - e * t;
    d = std::min(d, Vector2::Dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

inline float Union(float a, float b) { return std::min(a, b); }
inline float Subtract(float a, float b) { return std::max(a, -b); }
inline float Intersect(float a, float b) { return std::max(a, b); }

inline Vector2 Rotate(Vector2 p, float degrees) {
  float a = degrees * 0.017453292f, c = std::cos(a), s = std::sin(a);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// Coverage of a pixel by a shape whose distance at its centre is d pixels.
inline float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// White pixels (rows top-down, 0xRRGGBBAA) of a shape given in a square from -1 to 1, y up.
inline std::vector<uint32_t> RasterizeUnit(int size, const std::function<float(Vector2)>& shape) {
  std::vector<uint32_t> px(static_cast<size_t>(size) * size);
  float half = size * 0.5f;
  for (int row = 0; row < size; ++row) {
    for (int col = 0; col < size; ++col) {
      Vector2 p{(col + 0.5f - half) / half, (half - row - 0.5f) / half};
      float a = Coverage(shape(p) * half);
      px[static_cast<size_t>(row) * size + col] = 0xFFFFFF00u | static_cast<uint32_t>(a * 255.0f + 0.5f);
    }
  }
  return px;
}

}  // namespace engine::sdf
