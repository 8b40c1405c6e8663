#include "engine/ui/image.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace engine {

void Image::SetNativeSize() {
  if (!sprite_) return;
  RectTransform& rt = rectTransform();
  rt.setAnchors(rt.anchorMin(), rt.anchorMin());
  rt.setSizeDelta(sprite_.pixelSize / pixelsPerUnitMultiplier);
}

void Image::DrawnRect(Rect& r, Rect& uv) const {
  r = rectTransform().rect();
  uv = sprite_ ? sprite_.uv : Rect{0, 0, 1, 1};
  if (preserveAspect && sprite_ && sprite_.pixelSize.y > 0 && r.height > 0) {
    Vector2 pivot = rectTransform().pivot();
    float spriteRatio = sprite_.pixelSize.x / sprite_.pixelSize.y;
    if (r.width / r.height > spriteRatio) {
      float old = r.width;
      r.width = r.height * spriteRatio;
      r.x += (old - r.width) * pivot.x;
    } else {
      float old = r.height;
      r.height = r.width / spriteRatio;
      r.y += (old - r.height) * pivot.y;
    }
  }
  if (type != Type::Filled) return;
  float f = fillAmount_;
  if (fillMethod == FillMethod::Horizontal) {
    float w = r.width * f, uw = uv.width * f;
    if (fillOrigin == Right) {
      r.x += r.width - w;
      uv.x += uv.width - uw;
    }
    r.width = w;
    uv.width = uw;
  } else {
    float h = r.height * f, uh = uv.height * f;
    if (fillOrigin == Top) {
      r.y += r.height - h;
      uv.y += uv.height - uh;
    }
    r.height = h;
    uv.height = uh;
  }
}

void Image::Draw(UiDrawContext& ctx) {
  Color c = DrawColor(ctx);
  if (c.a <= 0) return;
  if (type == Type::Sliced && sprite_ && sprite_.sliced()) {
    DrawSliced(ctx, rectTransform().rect(), c);
    return;
  }
  Rect r, uv;
  DrawnRect(r, uv);
  ctx.DrawQuad(r, c, sprite_ ? &sprite_.texture : nullptr, uv);
}

void Image::DrawSliced(UiDrawContext& ctx, Rect r, Color c) const {
  const Sprite& s = sprite_;
  // Borders in canvas units (x left, y bottom, z right, w top), shrunk to fit a small rectangle.
  float l = s.border.x / pixelsPerUnitMultiplier, b = s.border.y / pixelsPerUnitMultiplier;
  float rt = s.border.z / pixelsPerUnitMultiplier, t = s.border.w / pixelsPerUnitMultiplier;
  if (l + rt > r.width && l + rt > 0) {
    float k = r.width / (l + rt);
    l *= k;
    rt *= k;
  }
  if (b + t > r.height && b + t > 0) {
    float k = r.height / (b + t);
    b *= k;
    t *= k;
  }
  float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rt, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
  Rect uv = s.uv;
  float px = s.pixelSize.x > 0 ? uv.width / s.pixelSize.x : 0, py = s.pixelSize.y > 0 ? uv.height / s.pixelSize.y : 0;
  float us[4] = {uv.xMin(), uv.xMin() + s.border.x * px, uv.xMax() - s.border.z * px, uv.xMax()};
  float vs[4] = {uv.yMin(), uv.yMin() + s.border.y * py, uv.yMax() - s.border.w * py, uv.yMax()};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      Rect cell = Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]);
      if (cell.width <= 0 || cell.height <= 0) continue;
      ctx.DrawQuad(cell, c, &s.texture, Rect::MinMax(us[i], vs[j], us[i + 1], vs[j + 1]));
    }
}

}  // namespace engine
