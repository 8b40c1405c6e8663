/*
 * Turns an element's local rectangles into screen-space draw calls. DrawQuad maps corners through
 * toScreen, then sends upright quads to the device as pixel-snapped rectangles and others as two
 * triangles. Graphics pass it the colour from DrawColor, so a fully faded one costs no device
 * call.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/render/render_device.h"
#include "engine/ui/canvas.h"

namespace engine {

bool UiDrawContext::axisAligned() const {
  const auto& m = toScreen.m;
  // The comparison is exact, and scales must be positive: a mirrored element takes the triangle
  // path too.
  return m[0][1] == 0 && m[1][0] == 0 && m[0][0] > 0 && m[1][1] > 0;
}

Rect UiDrawContext::ScreenBounds(Rect r) const {
  // All four corners are needed, since under rotation any of them can be the extreme one.
  Vector3 c[4] = {{r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (auto& p : c) {
    Vector3 s = toScreen.MultiplyPoint3x4(p);
    x0 = std::min(x0, s.x);
    y0 = std::min(y0, s.y);
    x1 = std::max(x1, s.x);
    y1 = std::max(y1, s.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

void UiDrawContext::DrawQuad(Rect r, Color color, const Texture* texture, Rect uv) const {
  if (color.a <= 0 || r.width == 0 || r.height == 0) return;
  // An empty texture draws nothing; only a null pointer means a plain fill.
  if (texture && !*texture) return;
  if (axisAligned()) {
    Vector3 a = toScreen.MultiplyPoint3x4({r.xMin(), r.yMin(), 0});
    Vector3 b = toScreen.MultiplyPoint3x4({r.xMax(), r.yMax(), 0});
    // Edges on whole pixels: neighbouring quads (the cells of a sliced image) then meet exactly,
    // where fractional edges, rounded by each draw on its own, leave a 1-px seam.
    Rect dst = Rect::MinMax(std::round(a.x), std::round(a.y), std::round(b.x), std::round(b.y));
    // Rounding can collapse a thin quad: edges at 10.1 and 10.4 both become 10.
    if (dst.width == 0 || dst.height == 0) return;
    if (dst.xMax() < 0 || dst.yMax() < 0 || dst.x > device.width() || dst.y > device.height()) return;
    if (texture)
      device.DrawTexture(*texture, dst, uv, color);
    else
      device.FillRect(dst, color);
    return;
  }
  Vector2 local[4] = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
  // Same corner order as local, so each vertex keeps its own texture coordinate.
  Vector2 uvs[4] = {{uv.xMin(), uv.yMin()}, {uv.xMax(), uv.yMin()}, {uv.xMax(), uv.yMax()}, {uv.xMin(), uv.yMax()}};
  Vertex2D v[4];
  for (int i = 0; i < 4; ++i) {
    Vector3 s = toScreen.MultiplyPoint3x4({local[i].x, local[i].y, 0});
    v[i] = {{s.x, s.y}, color, uvs[i]};
  }
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  device.DrawGeometry(v, kIndices, texture);
}

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Color Graphic::DrawColor(const UiDrawContext& ctx) const {
  Color c = color_ * tint_;
  c.a *= ctx.alpha;
  return c;
}

}  // namespace engine
