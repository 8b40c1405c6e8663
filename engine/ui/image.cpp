#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render_device.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
// Whether the texel at uv is opaque white (then a stretch of it is a plain filled rectangle).
bool SolidTexel(const Texture& t, float u, float v) {
  const std::vector<uint32_t>* px = t.pixels();
  if (!px || t.width() <= 0 || t.height() <= 0) return false;
  int col = std::clamp(static_cast<int>(u * t.width()), 0, t.width() - 1);
  int row = std::clamp(t.height() - 1 - static_cast<int>(v * t.height()), 0, t.height() - 1);
  return (*px)[static_cast<size_t>(row) * t.width() + col] == 0xFFFFFFFFu;
}

// Whether every texel the uv part touches is opaque white.
bool SolidPart(const Texture& t, Rect uv) {
  const std::vector<uint32_t>* px = t.pixels();
  if (!px || t.width() <= 0 || t.height() <= 0) return false;
  const float eps = 1e-3f;
  auto span = [&](float a, float b, int n, int& from, int& to) {
    from = std::clamp(static_cast<int>(std::floor(std::min(a, b) * n + eps)), 0, n - 1);
    to = std::clamp(static_cast<int>(std::ceil(std::max(a, b) * n - eps)), from + 1, n);
  };
  int x0, x1, y0, y1;
  span(uv.xMin(), uv.xMax(), t.width(), x0, x1);
  span(1 - uv.yMax(), 1 - uv.yMin(), t.height(), y0, y1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if ((*px)[static_cast<size_t>(y) * t.width() + x] != 0xFFFFFFFFu) return false;
  return true;
}
}  // namespace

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

bool Image::DrawnBounds(const UiDrawContext&, Rect& local) const {
  local = rectTransform().rect();
  return true;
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
  // A stretch of plain opaque white is a filled rectangle: the menu's full-screen backgrounds are
  // one, and a scaled copy reaching past the screen costs the software renderer a scratch surface
  // of its whole size.
  if (sprite_ && !(solid_.texture == sprite_.texture && solid_.uv == uv)) {
    solid_.texture = sprite_.texture;
    solid_.uv = uv;
    solid_.solid = SolidPart(sprite_.texture, uv);
  }
  if (sprite_ && solid_.solid) {
    ctx.DrawQuad(r, c);
    return;
  }
  if (sprite_ && ctx.axisAligned() && sprite_.texture.pixels()) {
    // Drawn from a copy at its pixel size with the colour baked in, placed on whole pixels.
    Rect dst = ctx.ScreenBounds(r);
    int w = static_cast<int>(std::lround(dst.width)), h = static_cast<int>(std::lround(dst.height));
    if (w > 0 && h > 0 && w * h <= 512 * 512) {
      if (const Texture* copy = resampled_.Get(sprite_.texture, uv, w, h, c)) {
        Rect at{std::round(dst.x), std::round(dst.y), static_cast<float>(w), static_cast<float>(h)};
        ctx.device.DrawTexture(*copy, at);
        return;
      }
    }
  }
  ctx.DrawQuad(r, c, sprite_ ? &sprite_.texture : nullptr, uv);
}

void Image::DrawSliced(UiDrawContext& ctx, Rect r, Color c) {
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
  // Borders that meet leave no middle to stretch: stretch the last texel before the seam instead.
  auto middle = [](float (&t)[4], float texel) {
    float a = t[1], b = t[2];
    if (b - a < texel) a = b - texel;
    return std::pair{a, b};
  };
  auto [u1, u2] = middle(us, px);
  auto [v1, v2] = middle(vs, py);
  // Stretching a texel that is opaque white is a plain fill, far cheaper than a scaled copy: the
  // centre usually is one, and so is most of each edge next to the seam.
  if (!(slices_.texture == s.texture)) {
    slices_.texture = s.texture;
    float mu = (u1 + u2) / 2, mv = (v1 + v2) / 2;
    slices_.center = u2 - u1 <= px * 1.001f && v2 - v1 <= py * 1.001f && SolidTexel(s.texture, mu, mv);
    auto count = [&](float from, float step, float limit, bool alongU) {
      int k = 0;
      for (float at = from + step * 0.5f; (step < 0 ? at > limit : at < limit); at += step, ++k)
        if (!(alongU ? SolidTexel(s.texture, at, mv) : SolidTexel(s.texture, mu, at))) break;
      return k;
    };
    slices_.inset[0] = count(us[1], -px, us[0], true);
    slices_.inset[1] = count(vs[1], -py, vs[0], false);
    slices_.inset[2] = count(us[2], px, us[3], true);
    slices_.inset[3] = count(vs[2], py, vs[3], false);
  }
  // An edge cell: the part next to the seam that is solid as a fill, the rest from the texture.
  auto edge = [&](Rect cell, Rect cuv, bool alongX, bool solidAtMax, float solidUv) {
    float extent = alongX ? cuv.width : cuv.height;
    float f = extent > 0 ? std::min(1.0f, solidUv / extent) : 0;
    Rect fill = cell, rest = cell, restUv = cuv;
    if (alongX) {
      float w = cell.width * f;
      fill.width = w;
      rest.width -= w;
      restUv.width -= solidUv;
      if (solidAtMax)
        fill.x = cell.xMax() - w;
      else
        rest.x += w, restUv.x += solidUv;
    } else {
      float h = cell.height * f;
      fill.height = h;
      rest.height -= h;
      restUv.height -= solidUv;
      if (solidAtMax)
        fill.y = cell.yMax() - h;
      else
        rest.y += h, restUv.y += solidUv;
    }
    if (f > 0) ctx.DrawQuad(fill, c);
    if (f < 1) ctx.DrawQuad(rest, c, &s.texture, restUv);
  };
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      Rect cell = Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]);
      if (cell.width <= 0 || cell.height <= 0) continue;
      float ua = i == 1 ? u1 : us[i], ub = i == 1 ? u2 : us[i + 1];
      float va = j == 1 ? v1 : vs[j], vb = j == 1 ? v2 : vs[j + 1];
      Rect cuv = Rect::MinMax(ua, va, ub, vb);
      if (i == 1 && j == 1 && slices_.center)
        ctx.DrawQuad(cell, c);
      else if (j == 1 && i != 1)
        edge(cell, cuv, true, i == 0, slices_.inset[i] * px);
      else if (i == 1 && j != 1)
        edge(cell, cuv, false, j == 0, slices_.inset[j + 1] * py);
      else
        ctx.DrawQuad(cell, c, &s.texture, cuv);
    }
}

}  // namespace engine
