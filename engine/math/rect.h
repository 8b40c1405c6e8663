/*
 * A rectangle stored as a corner and a size, with its far edges computed on demand, plus point and
 * overlap tests.
 */
#pragma once
#include <algorithm>

#include "engine/math/vector.h"

namespace engine {

// Axis-aligned rectangle: x, y is the lower-left corner (y up).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  // The bounds are not sorted; a maximum below its minimum gives a negative size, and Contains
  // then rejects every point.
  static constexpr Rect MinMax(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
  constexpr Vector2 size() const { return {width, height}; }
  // The lower edges are inside and the upper ones outside, so a point on the border of two
  // adjoining rectangles belongs to just one.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  // Rectangles that merely share an edge do not overlap.
  constexpr bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  // The overlap of the two; of no size where they do not meet.
  constexpr Rect Intersection(const Rect& o) const {
    float x0 = std::max(xMin(), o.xMin()), y0 = std::max(yMin(), o.yMin());
    float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
    // For x spans 0..2 and 5..8, x0 is 5 and x1 is 2; the max lifts x1 to 5, so the width is 0 and
    // not -3.
    return MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
  }
  // Compares the floats exactly, unlike the tolerant vector equality.
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
