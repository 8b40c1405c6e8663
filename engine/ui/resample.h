#pragma once
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/render/texture.h"

namespace engine {

// The uv part of a texture that keeps its pixels, box-filtered to width x height pixels (alpha
// weighted, so transparent texels do not darken the edges) and multiplied by tint. Null when the
// texture has no pixels.
Texture ResampleTexture(const Texture& source, Rect uv, int width, int height, Color tint = Color::White());

// A copy of a texture part at its on-screen pixel size with its colour baked in, drawn untinted: the
// device copies such a picture several times faster than it scales or tints one, and the box filter
// looks smoother than nearest sampling. The copy is made once the same request came twice in a row,
// so animated sizes and colours draw directly meanwhile.
class ResampleCache {
 public:
  // The copy to draw with a white tint at exactly width x height pixels, or null to draw directly.
  const Texture* Get(const Texture& source, Rect uv, int width, int height, Color tint);

 private:
  Texture source_;
  Rect uv_;
  int width_ = 0, height_ = 0;
  uint32_t tint_ = 0;
  Texture copy_;
  bool asked_ = false;
};

}  // namespace engine
