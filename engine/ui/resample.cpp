/*
 * Resizes part of a texture by area averaging and holds on to one tinted result per cache.
 * ResampleTexture maps each output pixel to a box of source texels and weighs every texel by its
 * overlap with that box. ResampleCache::Get compares a request with the last one and runs the
 * filter only when they match.
 */
#include "engine/ui/resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

Texture ResampleTexture(const Texture& source, Rect uv, int w, int h, Color tint) {
  const std::vector<uint32_t>* px = source.pixels();
  if (!px || w <= 0 || h <= 0) return {};
  int tw = source.width(), th = source.height();
  // Texel space, rows top-down.
  float x0 = uv.xMin() * tw, x1 = uv.xMax() * tw;
  // uv rows count from the bottom but pixels are stored from the top, so yMax gives the first row:
  // uv y 0.5 to 1 of 100 rows becomes rows 0 to 50.
  float y0 = (1 - uv.yMax()) * th, y1 = (1 - uv.yMin()) * th;
  float sx = (x1 - x0) / w, sy = (y1 - y0) / h;
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  for (int j = 0; j < h; ++j) {
    float ya = y0 + j * sy, yb = ya + sy;
    for (int i = 0; i < w; ++i) {
      float xa = x0 + i * sx, xb = xa + sx;
      float r = 0, g = 0, b = 0, a = 0, weight = 0;
      // A box from 1.5 to 3.5 visits texels 1, 2 and 3 with overlaps 0.5, 1 and 0.5.
      for (int ty = static_cast<int>(std::floor(ya)); ty < static_cast<int>(std::ceil(yb)); ++ty) {
        float wy = std::min(yb, ty + 1.0f) - std::max(ya, static_cast<float>(ty));
        int row = std::clamp(ty, 0, th - 1);
        for (int tx = static_cast<int>(std::floor(xa)); tx < static_cast<int>(std::ceil(xb)); ++tx) {
          float wgt = wy * (std::min(xb, tx + 1.0f) - std::max(xa, static_cast<float>(tx)));
          uint32_t p = (*px)[static_cast<size_t>(row) * tw + std::clamp(tx, 0, tw - 1)];
          float pa = (p & 0xFF) / 255.0f * wgt;
          r += (p >> 24) * pa;
          g += ((p >> 16) & 0xFF) * pa;
          b += ((p >> 8) & 0xFF) * pa;
          a += pa;
          weight += wgt;
        }
      }
      uint32_t v = 0;
      if (a > 0 && weight > 0) {
        auto byte = [](float f) { return static_cast<uint32_t>(std::clamp(f + 0.5f, 0.0f, 255.0f)); };
        // Colour is divided by the summed alpha to undo the alpha weighting, while alpha itself is
        // averaged over the covered area.
        v = byte(r / a * tint.r) << 24 | byte(g / a * tint.g) << 16 | byte(b / a * tint.b) << 8 |
            byte(a / weight * 255 * tint.a);
      }
      out[static_cast<size_t>(j) * w + i] = v;
    }
  }
  return Texture::FromPixels(w, h, std::move(out));
}

const Texture* ResampleCache::Get(const Texture& source, Rect uv, int w, int h, Color tint) {
  // Tints that pack to the same bytes count as the same request.
  uint32_t key = PackRGBA(tint);
  bool same = source == source_ && uv == uv_ && w == width_ && h == height_ && key == tint_;
  if (same && copy_) return &copy_;
  if (same && asked_) {
    copy_ = ResampleTexture(source, uv, w, h, tint);
    return copy_ ? &copy_ : nullptr;
  }
  source_ = source;
  uv_ = uv;
  width_ = w;
  height_ = h;
  tint_ = key;
  copy_ = {};
  asked_ = true;
  return nullptr;
}

}  // namespace engine
