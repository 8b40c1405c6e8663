#pragma once

namespace engine {

// Where content sits inside a rectangle (text, layout children).
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// 0, 0.5 or 1 along x (left to right) for an anchor.
inline float AnchorX(TextAnchor a) { return (static_cast<int>(a) % 3) * 0.5f; }
// 0, 0.5 or 1 along y measured from the top (upper to lower).
inline float AnchorFromTop(TextAnchor a) { return (static_cast<int>(a) / 3) * 0.5f; }

// Insets in canvas units.
struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

}  // namespace engine
